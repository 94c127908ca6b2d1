/*
 * Keeps a number field, a display unit and the last `notify` argument for the slider and the
 * wheel. Each setter writes one part and reports it under its own property name; only SetValue can
 * also notify.
 */
#include "host/dialog/VelRmaScalarControl.h"

#include "host/dialog/VelDlgProperties.h"

VEL_DLG_DEFINE_CLASS(VelRmaScalarControl, VelDlgFrame, VEL_RMA_WIDGETS_FRAMEWORK)

VelRmaScalarControl::VelRmaScalarControl(VelDialog* parent, const VelString& name, int length,
                                         int thickness, std::uint64_t style, double min, double max,
                                         double step)
    : VelDlgFrame(parent, name, style), Length(length), Thickness(thickness),
      Field(min, max, step) {
    // The derived constructors run after this one and set their own class in its place.
    SetToolkitClass(MetaObject());
}

VelRmaScalarControl::~VelRmaScalarControl() = default;

// The value is not pulled into the new range: a value of 5 stays 5 under a range of 0 to 1, until
// a person's drag clamps it.
void VelRmaScalarControl::SetMinMaxStep(double min, double max, double step) {
    Field.Min = min;
    Field.Max = max;
    Field.Step = step;
    ReportChange("range");
}

void VelRmaScalarControl::GetMinMaxStep(double& min, double& max, double& step) const {
    min = Field.Min;
    max = Field.Max;
    step = Field.Step;
}

void VelRmaScalarControl::SetFormat(const VelString& format) {
    Field.Format = format;
    ReportChange("format");
}

void VelRmaScalarControl::SetVisibleTextWidth(int width) {
    Field.VisibleTextWidth = width;
    ReportChange("visibleTextWidth");
}

void VelRmaScalarControl::SetValue(double value, int notify) {
    Field.Value = value;
    LastNotify = notify;
    ReportChange("value");
    if (notify)
        SendNotification(this, &ModifyNotification);
}

// Only the display changes; the value stays in the base unit, so no conversion is done here.
void VelRmaScalarControl::SetUnit(VelDlgUnit unit) {
    Unit = unit;
    ReportChange("unit");
}

void VelRmaScalarControl::SetSensitivity(unsigned long state) {
    VelDialog::SetSensitivity(state);
}

void VelRmaScalarControl::DescribeProperties(VelDlgProperties& properties) const {
    VelDlgFrame::DescribeProperties(properties);
    properties.Add("length", VelDlgValue::MakeInteger(Length));
    properties.Add("thickness", VelDlgValue::MakeInteger(Thickness));
    properties.Add("unit", VelDlgValue::MakeInteger(Unit), Unit == VelDlgUnit_None);
    // The field does not hold the unit, so it is passed in.
    Field.Describe(properties, Unit);
    properties.Add("setNotify", VelDlgValue::MakeOptionalInteger(LastNotify), !LastNotify);
}
