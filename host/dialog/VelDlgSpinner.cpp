/*
 * Stores what a program sets in the shared number field, reports each change by property name and
 * describes the result. Formatting and unit conversion are left to VelDlgNumberField, with the
 * unit taken from the control when the field is described.
 */
#include "host/dialog/VelDlgSpinner.h"

#include "host/dialog/VelDlgProperties.h"

VEL_DLG_DEFINE_CLASS(VelDlgSpinner, VelDlgControl, VEL_DLG_FRAMEWORK)

VelDlgSpinner::VelDlgSpinner(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelDlgControl(parent, name, style) {
    SetToolkitClass(MetaObject());
}

VelDlgSpinner::~VelDlgSpinner() = default;

// The current value is not clamped to the new range, so it may lie outside it afterwards.
void VelDlgSpinner::SetMinMaxStep(double min, double max, double step, int flag) {
    Field.Min = min;
    Field.Max = max;
    Field.Step = step;
    RangeFlag = flag;
    ReportChange("range");
}

void VelDlgSpinner::GetMinMaxStep(double& min, double& max, double& step) const {
    min = Field.Min;
    max = Field.Max;
    step = Field.Step;
}

void VelDlgSpinner::SetFormat(const VelString& format) {
    Field.Format = format;
    ReportChange("format");
}

void VelDlgSpinner::SetVisibleTextWidth(int width) {
    Field.VisibleTextWidth = width;
    ReportChange("visibleTextWidth");
}

void VelDlgSpinner::SetValue(double value, int notify) {
    // The value is stored and reported before the notification is sent, so code that handles it
    // can read the new value with GetValue.
    Field.Value = value;
    LastNotify = notify;
    ReportChange("value");
    if (notify)
        SendNotification(this, &ModifyNotification);
}

void VelDlgSpinner::DescribeProperties(VelDlgProperties& properties) const {
    VelDlgControl::DescribeProperties(properties);
    Field.Describe(properties, GetUnit());
    properties.Add("rangeFlag", VelDlgValue::MakeInteger(RangeFlag), RangeFlag == 0);
    // Null and marked as default until SetValue is first called; a `notify` of 0 then shows as 0.
    properties.Add("setNotify", VelDlgValue::MakeOptionalInteger(LastNotify), !LastNotify);
}
