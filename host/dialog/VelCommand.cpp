#include "host/dialog/VelCommand.h"

#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelNotification.h"
#include "host/objects/VelObjectMemory.h"

#include <algorithm>
#include <new>

VEL_DLG_DEFINE_CLASS(VelCommand, VelBaseUnknown, VEL_DLG_FRAMEWORK)

struct VelSubscription {
    std::uint64_t Id;
    VelCommand* Listener;
    VelCommand* Sender;
    VelNotification* Notification;
    VelCommand::Callback Run;
    void* Data;
    VelSubscription* Previous = nullptr;
    VelSubscription* Next = nullptr;
    std::size_t SenderSlot = 0;
    std::size_t NotificationSlot = 0;

    // Made and destroyed with the widgets, so kept with them.
    static void* operator new(std::size_t size) {
        void* memory = VelObjectMemory::Allocate(size);
        if (!memory)
            throw std::bad_alloc();
        return memory;
    }
    static void operator delete(void* memory, std::size_t size) noexcept {
        VelObjectMemory::Free(memory, size);
    }
};

namespace {

std::uint64_t NextSubscriptionId = 1;
// Counts removed subscriptions, so that a delivery knows cheaply whether its callbacks removed
// any.
std::uint64_t Removals = 0;

// Removes the entry at `slot` of a table by moving the last entry there.
template <std::size_t VelSubscription::*Slot>
void RemoveSlot(std::vector<VelSubscription*>& table, std::size_t slot) {
    VelSubscription* last = table.back();
    table[slot] = last;
    last->*Slot = slot;
    table.pop_back();
}

// Commands are mostly destroyed newest first, so the entry is looked for from the back.
void EraseOne(std::vector<VelCommand*>& commands, VelCommand* command) {
    auto found = std::find(commands.rbegin(), commands.rend(), command);
    if (found != commands.rend())
        commands.erase(std::next(found).base());
}

} // namespace

VelCommand::VelCommand(VelCommand* father) : Father(father) {
    if (Father)
        Father->Dependents.push_back(this);
}

VelCommand::~VelCommand() {
    // As a listener: the senders and notifications forget this command's subscriptions.
    while (FirstSubscription)
        Remove(FirstSubscription);
    // As a sender: every listener drops its subscriptions on this command.
    while (!AsSender.empty())
        Remove(AsSender.back());

    for (VelCommand* dependent : Dependents)
        dependent->Father = nullptr;
    if (Father)
        EraseOne(Father->Dependents, this);
}

void VelCommand::Remove(VelSubscription* subscription) {
    VelCommand* listener = subscription->Listener;
    (subscription->Previous ? subscription->Previous->Next : listener->FirstSubscription) =
        subscription->Next;
    (subscription->Next ? subscription->Next->Previous : listener->LastSubscription) =
        subscription->Previous;
    --listener->SubscriptionCount;
    RemoveSlot<&VelSubscription::SenderSlot>(subscription->Sender->AsSender,
                                             subscription->SenderSlot);
    RemoveSlot<&VelSubscription::NotificationSlot>(subscription->Notification->Subscriptions,
                                                   subscription->NotificationSlot);
    ++Removals;
    delete subscription;
}

void VelCommand::AddAnalyseNotificationCB(VelCommand* sender, VelNotification* notification,
                                          Callback callback, void* data) {
    if (!sender || !notification || !callback)
        return;
    auto* subscription = new VelSubscription{NextSubscriptionId++, this, sender, notification,
                                             std::move(callback),  data};
    subscription->Previous = LastSubscription;
    (LastSubscription ? LastSubscription->Next : FirstSubscription) = subscription;
    LastSubscription = subscription;
    ++SubscriptionCount;
    subscription->SenderSlot = sender->AsSender.size();
    sender->AsSender.push_back(subscription);
    subscription->NotificationSlot = notification->Subscriptions.size();
    notification->Subscriptions.push_back(subscription);
}

void VelCommand::ForgetNotification(VelNotification* notification) {
    while (!notification->Subscriptions.empty())
        Remove(notification->Subscriptions.back());
}

void VelCommand::SendNotification(VelCommand* target, VelNotification* notification) {
    if (!target || !notification)
        return;
    VelDialogEvents::DeliveryScope delivery;
    // The subscriptions on (this command, notification), whoever holds them.
    struct Match {
        std::uint64_t Id;
        VelCommand* Listener;
        Callback Run;
        void* Data;
    };
    std::vector<Match> candidates;
    for (const VelSubscription* held : notification->Subscriptions)
        if (held->Sender == this)
            candidates.push_back({held->Id, held->Listener, held->Run, held->Data});
    for (VelCommand* command = target; command; command = command->Father) {
        std::vector<const Match*> matching;
        for (const Match& candidate : candidates)
            if (candidate.Listener == command)
                matching.push_back(&candidate);
        if (matching.empty())
            continue;
        std::sort(matching.begin(), matching.end(),
                  [](const Match* a, const Match* b) { return a->Id < b->Id; });
        VelDialogEvents::ReportNotification(this, notification, target, command);
        // An earlier callback may have destroyed a plain sender or a notification object that a
        // later subscription names: that subscription is gone and does not run.
        const std::uint64_t removalsBefore = Removals;
        for (const Match* subscription : matching)
            if (Removals == removalsBefore || command->HoldsSubscription(subscription->Id))
                subscription->Run(this, notification, subscription->Data);
        return;
    }
    VelDialogEvents::ReportNotification(this, notification, target, nullptr);
}

bool VelCommand::HoldsSubscription(std::uint64_t id) const {
    for (const VelSubscription* held = FirstSubscription; held; held = held->Next)
        if (held->Id == id)
            return true;
    return false;
}
