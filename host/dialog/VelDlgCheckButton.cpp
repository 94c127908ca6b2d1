/*
 * Keeps the check state as given and raises the modify notification on request. The state is
 * stored and the change reported before notifying, so a callback that calls GetState() reads the
 * new value.
 */
#include "host/dialog/VelDlgCheckButton.h"

#include "host/dialog/VelDlgProperties.h"

VEL_DLG_DEFINE_CLASS(VelDlgCheckButton, VelDlgControl, VEL_DLG_FRAMEWORK)

VelDlgCheckButton::VelDlgCheckButton(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelDlgControl(parent, name, style) {
    SetToolkitClass(MetaObject());
}

VelDlgCheckButton::~VelDlgCheckButton() = default;

void VelDlgCheckButton::SetState(unsigned long state, int notify) {
    State = state;
    LastNotify = notify;
    ReportChange("state");
    if (notify)
        SendNotification(this, &ModifyNotification);
}

void VelDlgCheckButton::DescribeProperties(VelDlgProperties& properties) const {
    VelDlgControl::DescribeProperties(properties);
    properties.Add("state", VelDlgValue::MakeFlags(State));
    // True only until the first SetState: the test is for presence, so a stored 0 counts as set.
    properties.Add("setNotify", VelDlgValue::MakeOptionalInteger(LastNotify), !LastNotify);
}
