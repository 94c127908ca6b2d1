#include "host/dialog/VelCommand.h"

#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelNotification.h"

#include <algorithm>

VEL_DLG_DEFINE_CLASS(VelCommand, VelBaseUnknown, VEL_DLG_FRAMEWORK)

namespace {

std::uint64_t NextSubscriptionId = 1;

void EraseOne(std::vector<VelCommand*>& commands, VelCommand* command) {
    auto found = std::find(commands.begin(), commands.end(), command);
    if (found != commands.end())
        commands.erase(found);
}

void EraseAll(std::vector<VelCommand*>& commands, VelCommand* command) {
    commands.erase(std::remove(commands.begin(), commands.end(), command), commands.end());
}

} // namespace

VelCommand::VelCommand(VelCommand* father) : Father(father) {
    if (Father)
        Father->Dependents.push_back(this);
}

VelCommand::~VelCommand() {
    // As a listener: the senders and notifications forget this command.
    for (const Subscription& subscription : Subscriptions) {
        EraseOne(subscription.Sender->SubscribedListeners, this);
        EraseOne(subscription.Notification->Listeners, this);
    }
    Subscriptions.clear();

    // As a sender: every listener drops its subscriptions on this command.
    std::vector<VelCommand*> listeners = SubscribedListeners;
    std::sort(listeners.begin(), listeners.end());
    listeners.erase(std::unique(listeners.begin(), listeners.end()), listeners.end());
    for (VelCommand* listener : listeners) {
        auto& held = listener->Subscriptions;
        for (auto it = held.begin(); it != held.end();) {
            if (it->Sender != this) {
                ++it;
                continue;
            }
            EraseOne(it->Notification->Listeners, listener);
            it = held.erase(it);
        }
    }
    SubscribedListeners.clear();

    for (VelCommand* dependent : Dependents)
        dependent->Father = nullptr;
    if (Father)
        EraseAll(Father->Dependents, this);
}

void VelCommand::AddAnalyseNotificationCB(VelCommand* sender, VelNotification* notification,
                                          Callback callback, void* data) {
    if (!sender || !notification || !callback)
        return;
    Subscriptions.push_back(
        {NextSubscriptionId++, sender, notification, std::move(callback), data});
    sender->SubscribedListeners.push_back(this);
    notification->Listeners.push_back(this);
}

void VelCommand::ForgetNotification(VelNotification* notification) {
    std::vector<VelCommand*> listeners = notification->Listeners;
    std::sort(listeners.begin(), listeners.end());
    listeners.erase(std::unique(listeners.begin(), listeners.end()), listeners.end());
    for (VelCommand* listener : listeners) {
        auto& held = listener->Subscriptions;
        for (auto it = held.begin(); it != held.end();) {
            if (it->Notification != notification) {
                ++it;
                continue;
            }
            EraseOne(it->Sender->SubscribedListeners, listener);
            it = held.erase(it);
        }
    }
    notification->Listeners.clear();
}

bool VelCommand::HoldsSubscription(std::uint64_t id) const {
    return std::any_of(Subscriptions.begin(), Subscriptions.end(),
                       [id](const Subscription& held) { return held.Id == id; });
}

void VelCommand::SendNotification(VelCommand* target, VelNotification* notification) {
    if (!target || !notification)
        return;
    VelDialogEvents::DeliveryScope delivery;
    for (VelCommand* command = target; command; command = command->Father) {
        std::vector<Subscription> matching;
        for (const Subscription& held : command->Subscriptions)
            if (held.Sender == this && held.Notification == notification)
                matching.push_back(held);
        if (matching.empty())
            continue;
        VelDialogEvents::ReportNotification(this, notification, target, command);
        // An earlier callback may have destroyed a plain sender or a notification object that a
        // later subscription names: that subscription is gone and does not run.
        for (const Subscription& subscription : matching)
            if (command->HoldsSubscription(subscription.Id))
                subscription.Run(this, notification, subscription.Data);
        return;
    }
    VelDialogEvents::ReportNotification(this, notification, target, nullptr);
}
