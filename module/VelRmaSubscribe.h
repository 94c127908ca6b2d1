// Subscriptions of the module's commands to their widgets' notifications.
#pragma once

#include "host/dialog/VelCommand.h"

/// Makes `listener` listen to `notification` raised by `sender`, running `Method` on it, as
/// VelCommand::AddAnalyseNotificationCB with a member function does. The method is known when
/// compiling, so the callback holds the listener alone (it fits the callable's own storage) and
/// subscribing needs no run-time check of the listener's class: a panel makes thousands.
template <auto Method, class Listener>
void VelRmaSubscribe(Listener* listener, VelCommand* sender, VelNotification* notification,
                     void* data) {
    static_assert(std::is_base_of<VelCommand, Listener>::value,
                  "the listener of a notification is a command");
    listener->AddAnalyseNotificationCB(
        sender, notification,
        [listener](VelCommand* from, VelNotification* what, void* with) {
            (listener->*Method)(from, what, with);
        },
        data);
}
