/*
 * Connects senders, notifications and listeners through subscription nodes, and delivers a raised
 * notification along a chain of fathers. Both ways of subscribing build one node and pass it to
 * Link; every removal goes through Remove, which takes the node out of its three lists before
 * freeing it. SendNotification works on copies of the matching subscriptions, so callbacks may
 * subscribe or remove while it runs. The id and removal counters are globals shared by all
 * commands and have no lock.
 */
#include "host/dialog/VelCommand.h"

#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelNotification.h"
#include "host/objects/VelObjectMemory.h"
#include "host/system/VelLinks.h"

#include <algorithm>
#include <new>

VEL_DLG_DEFINE_CLASS(VelCommand, VelBaseUnknown, VEL_DLG_FRAMEWORK)

namespace {

// What a subscription runs: a callable, or (when Call is set) a member function of the listener.
struct Action {
    VelCommand::Callback Run;
    void* Data = nullptr;
    VelCommand::MethodCall Call = nullptr;
    void* Target = nullptr;
    VelCommand::MethodBytes Method{};

    // Run may be empty when Call is set. Otherwise it must hold a callable, which
    // AddAnalyseNotificationCB ensures by turning empty callbacks away.
    void operator()(VelCommand* sender, VelNotification* notification) const {
        if (Call)
            Call(Target, Method, sender, notification, Data);
        else
            Run(sender, notification, Data);
    }
};

} // namespace

// Both subscribing methods fill this struct by position, so the order of the first five fields,
// and of those in Action, must match their initializers. The pointers to the three parties own
// nothing.
struct VelSubscription {
    std::uint64_t Id;
    VelCommand* Listener;
    VelCommand* Sender;
    VelNotification* Notification;
    Action Does;
    // The listener's list.
    VelSubscription* Previous = nullptr;
    VelSubscription* Next = nullptr;
    // The sender's list.
    VelSubscription* PreviousOfSender = nullptr;
    VelSubscription* NextOfSender = nullptr;
    // The notification's list.
    VelSubscription* PreviousOfNotification = nullptr;
    VelSubscription* NextOfNotification = nullptr;

    // Made and destroyed with the widgets, so kept with them.
    static void* operator new(std::size_t size) {
        void* memory = VelObjectMemory::Allocate(size);
        // An operator new that may throw must not return null, because the new expression would go
        // on to construct the node there.
        if (!memory)
            throw std::bad_alloc();
        return memory;
    }
    static void operator delete(void* memory, std::size_t size) noexcept {
        VelObjectMemory::Free(memory, size);
    }
};

namespace {

// Ids grow with each subscription, so they give both the order of callbacks and an identity that,
// unlike a node's address, is not taken over by a later node.
std::uint64_t NextSubscriptionId = 1;
// Counts removed subscriptions, so that a delivery knows cheaply whether its callbacks removed
// any.
std::uint64_t Removals = 0;

// The three lists a subscription is linked in.
using ListenerLinks = VelLinks<VelSubscription, &VelSubscription::Previous, &VelSubscription::Next>;
using SenderLinks =
    VelLinks<VelSubscription, &VelSubscription::PreviousOfSender, &VelSubscription::NextOfSender>;
using NotificationLinks = VelLinks<VelSubscription, &VelSubscription::PreviousOfNotification,
                                   &VelSubscription::NextOfNotification>;

} // namespace

VelCommand::VelCommand(VelCommand* father) : Father(father) {
    if (Father)
        Dependents::PushFront(Father->FirstDependent, this);
}

// Each Remove takes the head off the list, which is what ends the loops. A command that listens to
// itself is in both lists; the first loop unlinks such a node from both, so the second does not
// meet it again.
VelCommand::~VelCommand() {
    // As a listener: the senders and notifications forget this command's subscriptions.
    while (FirstSubscription)
        Remove(FirstSubscription);
    // As a sender: every listener drops its subscriptions on this command.
    while (FirstAsSender)
        Remove(FirstAsSender);

    while (VelCommand* dependent = FirstDependent) {
        Dependents::Unlink(FirstDependent, dependent);
        dependent->Father = nullptr;
    }
    // Father is still valid here if set, because a father that dies first clears this pointer in
    // its dependents.
    if (Father)
        Dependents::Unlink(Father->FirstDependent, this);
}

// The node must be unlinked from all three lists before it is freed, since the links are stored in
// the node itself.
void VelCommand::Remove(VelSubscription* subscription) {
    VelCommand* listener = subscription->Listener;
    ListenerLinks::Unlink(listener->FirstSubscription, listener->LastSubscription, subscription);
    --listener->SubscriptionCount;
    SenderLinks::Unlink(subscription->Sender->FirstAsSender, subscription);
    NotificationLinks::Unlink(subscription->Notification->FirstSubscription, subscription);
    ++Removals;
    delete subscription;
}

void VelCommand::AddAnalyseNotificationCB(VelCommand* sender, VelNotification* notification,
                                          Callback callback, void* data) {
    if (!sender || !notification || !callback)
        return;
    Link(new VelSubscription{
        NextSubscriptionId++, this, sender, notification, {std::move(callback), data}});
}

void VelCommand::AddMethodSubscription(VelCommand* sender, VelNotification* notification,
                                       MethodCall call, void* listener, const MethodBytes& method,
                                       void* data) {
    if (!sender || !notification)
        return;
    // The empty Callback fills the Run slot; the non-null call makes Action choose the member
    // function.
    Link(new VelSubscription{NextSubscriptionId++,
                             this,
                             sender,
                             notification,
                             {Callback(), data, call, listener, method}});
}

// Adding at the back keeps the listener's list oldest first. The other two lists have just a head
// pointer, and their order does not matter. From here the lists hold the node until Remove deletes
// it.
void VelCommand::Link(VelSubscription* subscription) {
    ListenerLinks::PushBack(FirstSubscription, LastSubscription, subscription);
    ++SubscriptionCount;
    SenderLinks::PushFront(subscription->Sender->FirstAsSender, subscription);
    NotificationLinks::PushFront(subscription->Notification->FirstSubscription, subscription);
}

void VelCommand::ForgetNotification(VelNotification* notification) {
    while (notification->FirstSubscription)
        Remove(notification->FirstSubscription);
}

void VelCommand::SendNotification(VelCommand* target, VelNotification* notification) {
    if (!target || !notification)
        return;
    VelDialogEvents::DeliveryScope delivery;
    // The subscriptions on (this command, notification), whoever holds them.
    struct Match {
        std::uint64_t Id;
        VelCommand* Listener;
        Action Does;
    };
    // Copies are taken because a callback may free the nodes. A subscription added during the
    // delivery is not among them and waits for the next one.
    std::vector<Match> candidates;
    for (const VelSubscription* held = notification->FirstSubscription; held;
         held = held->NextOfNotification)
        if (held->Sender == this)
            candidates.push_back({held->Id, held->Listener, held->Does});
    // Fathers are followed only past commands without a match, so no callback of this delivery has
    // run yet when Father is read.
    for (VelCommand* command = target; command; command = command->Father) {
        std::vector<const Match*> matching;
        for (const Match& candidate : candidates)
            if (candidate.Listener == command)
                matching.push_back(&candidate);
        if (matching.empty())
            continue;
        // The notification's list has the newest node first, so sorting by id restores the order
        // of subscription.
        std::sort(matching.begin(), matching.end(),
                  [](const Match* a, const Match* b) { return a->Id < b->Id; });
        VelDialogEvents::ReportNotification(this, notification, target, command);
        // An earlier callback may have destroyed a plain sender or a notification object that a
        // later subscription names: that subscription is gone and does not run.
        const std::uint64_t removalsBefore = Removals;
        // The search is skipped while nothing has been removed. If ids 4, 7 and 9 match and the
        // callback of 4 removes 7, the counter differs, 7 is no longer found and is skipped, and 9
        // is found and runs.
        for (const Match* subscription : matching)
            if (Removals == removalsBefore || command->HoldsSubscription(subscription->Id))
                subscription->Does(this, notification);
        return;
    }
    VelDialogEvents::ReportNotification(this, notification, target, nullptr);
}

// Compares ids along the listener's own list, so the cost grows with its number of subscriptions.
bool VelCommand::HoldsSubscription(std::uint64_t id) const {
    for (const VelSubscription* held = FirstSubscription; held; held = held->Next)
        if (held->Id == id)
            return true;
    return false;
}
