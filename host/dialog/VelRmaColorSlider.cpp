/*
 * Holds a colour, a text width and the last `notify` argument of a slider, and reports each change
 * a program makes to the first two. The setters store first and report afterwards, so whoever
 * reacts reads the new state.
 */
#include "host/dialog/VelRmaColorSlider.h"

#include "host/dialog/VelDlgProperties.h"

VEL_DLG_DEFINE_CLASS(VelRmaColorSlider, VelDlgFrame, VEL_RMA_WIDGETS_FRAMEWORK)

VelRmaColorSlider::VelRmaColorSlider(VelDialog* parent, const VelString& name, int length,
                                     int thickness, std::uint64_t style)
    : VelDlgFrame(parent, name, style), Length(length), Thickness(thickness) {
    SetToolkitClass(MetaObject());
}

VelRmaColorSlider::~VelRmaColorSlider() = default;

// Nothing compares the new colour with the old one: setting the same colour twice reports, and if
// asked notifies, twice.
void VelRmaColorSlider::SetCurrentColor(float red, float green, float blue, int notify) {
    Color = {red, green, blue};
    LastNotify = notify;
    ReportChange("color");
    if (notify)
        SendNotification(this, &ModifyNotification);
}

void VelRmaColorSlider::GetCurrentColor(float& red, float& green, float& blue) const {
    red = Color.Red;
    green = Color.Green;
    blue = Color.Blue;
}

void VelRmaColorSlider::SetVisibleTextWidth(int width) {
    VisibleTextWidth = width;
    ReportChange("visibleTextWidth");
}

void VelRmaColorSlider::SetSensitivity(unsigned long state) {
    VelDialog::SetSensitivity(state);
}

void VelRmaColorSlider::DescribeProperties(VelDlgProperties& properties) const {
    VelDlgFrame::DescribeProperties(properties);
    properties.Add("length", VelDlgValue::MakeInteger(Length));
    properties.Add("thickness", VelDlgValue::MakeInteger(Thickness));
    // The float components widen to double, so a red of 0.1f is shown as 0.10000000149011612.
    properties.Add("color", VelDlgValue::MakeList({VelDlgValue::MakeReal(Color.Red),
                                                   VelDlgValue::MakeReal(Color.Green),
                                                   VelDlgValue::MakeReal(Color.Blue)}));
    properties.Add("visibleTextWidth", VelDlgValue::MakeInteger(VisibleTextWidth),
                   VisibleTextWidth == 0);
    // `!LastNotify` asks whether a value is held, not whether it is 0: a recorded 0 still counts
    // as set.
    properties.Add("setNotify", VelDlgValue::MakeOptionalInteger(LastNotify), !LastNotify);
}
