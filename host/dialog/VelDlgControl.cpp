/*
 * Stores the display unit and describes it after the VelDialog properties; derived controls call
 * this description before adding their own entries.
 */
#include "host/dialog/VelDlgControl.h"

#include "host/dialog/VelDlgProperties.h"

VEL_DLG_DEFINE_CLASS(VelDlgControl, VelDialog, VEL_DLG_FRAMEWORK)

VelDlgControl::VelDlgControl(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelDialog(parent, name, style) {
    SetToolkitClass(MetaObject());
}

VelDlgControl::~VelDlgControl() = default;

void VelDlgControl::SetUnit(VelDlgUnit unit) {
    Unit = unit;
    ReportChange("unit");
}

void VelDlgControl::DescribeProperties(VelDlgProperties& properties) const {
    VelDialog::DescribeProperties(properties);
    // True again if the unit is set back to VelDlgUnit_None.
    properties.Add("unit", VelDlgValue::MakeInteger(Unit), Unit == VelDlgUnit_None);
}
