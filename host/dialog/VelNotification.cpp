/*
 * Keeps a notification's borrowed name and drops its subscriptions from VelCommand when it is
 * destroyed.
 */
#include "host/dialog/VelNotification.h"

#include "host/dialog/VelCommand.h"

VEL_DLG_DEFINE_CLASS(VelNotification, VelBaseUnknown, VEL_DLG_FRAMEWORK)

VelNotification::VelNotification(const char* name) : Name(name ? name : "") {}

VelNotification::~VelNotification() {
    VelCommand::ForgetNotification(this);
}
