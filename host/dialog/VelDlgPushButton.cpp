/*
 * Constructs the button by passing its arguments to VelDlgControl, then sets the toolkit class
 * from its meta object.
 */
#include "host/dialog/VelDlgPushButton.h"

VEL_DLG_DEFINE_CLASS(VelDlgPushButton, VelDlgControl, VEL_DLG_FRAMEWORK)

VelDlgPushButton::VelDlgPushButton(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelDlgControl(parent, name, style) {
    SetToolkitClass(MetaObject());
}

VelDlgPushButton::~VelDlgPushButton() = default;
