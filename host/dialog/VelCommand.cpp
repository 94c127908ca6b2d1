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
    // What runs: a callable, or (when Call is set) a member function of the listener.
    VelCommand::Callback Run;
    void* Data;
    VelCommand::MethodCall Call = nullptr;
    void* Target = nullptr;
    VelCommand::MethodBytes Method{};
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

// Links `node` at the front of the list that starts at `first`, through its `Previous` and
// `Next` members.
template <class Node, Node* Node::*Previous, Node* Node::*Next>
void LinkFirst(Node*& first, Node* node) {
    node->*Previous = nullptr;
    node->*Next = first;
    if (first)
        first->*Previous = node;
    first = node;
}

template <class Node, Node* Node::*Previous, Node* Node::*Next>
void Unlink(Node*& first, Node* node) {
    (node->*Previous ? node->*Previous->*Next : first) = node->*Next;
    if (node->*Next)
        node->*Next->*Previous = node->*Previous;
    node->*Previous = nullptr;
    node->*Next = nullptr;
}

} // namespace

VelCommand::VelCommand(VelCommand* father) : Father(father) {
    if (Father)
        LinkFirst<VelCommand, &VelCommand::PreviousDependent, &VelCommand::NextDependent>(
            Father->FirstDependent, this);
}

VelCommand::~VelCommand() {
    // As a listener: the senders and notifications forget this command's subscriptions.
    while (FirstSubscription)
        Remove(FirstSubscription);
    // As a sender: every listener drops its subscriptions on this command.
    while (FirstAsSender)
        Remove(FirstAsSender);

    while (VelCommand* dependent = FirstDependent) {
        FirstDependent = dependent->NextDependent;
        dependent->Father = nullptr;
        dependent->PreviousDependent = nullptr;
        dependent->NextDependent = nullptr;
    }
    if (Father)
        Unlink<VelCommand, &VelCommand::PreviousDependent, &VelCommand::NextDependent>(
            Father->FirstDependent, this);
}

void VelCommand::Remove(VelSubscription* subscription) {
    VelCommand* listener = subscription->Listener;
    (subscription->Previous ? subscription->Previous->Next : listener->FirstSubscription) =
        subscription->Next;
    (subscription->Next ? subscription->Next->Previous : listener->LastSubscription) =
        subscription->Previous;
    --listener->SubscriptionCount;
    Unlink<VelSubscription, &VelSubscription::PreviousOfSender, &VelSubscription::NextOfSender>(
        subscription->Sender->FirstAsSender, subscription);
    Unlink<VelSubscription, &VelSubscription::PreviousOfNotification,
           &VelSubscription::NextOfNotification>(subscription->Notification->FirstSubscription,
                                                 subscription);
    ++Removals;
    delete subscription;
}

void VelCommand::AddAnalyseNotificationCB(VelCommand* sender, VelNotification* notification,
                                          Callback callback, void* data) {
    if (!sender || !notification || !callback)
        return;
    Link(new VelSubscription{NextSubscriptionId++, this, sender, notification, std::move(callback),
                             data});
}

void VelCommand::AddMethodSubscription(VelCommand* sender, VelNotification* notification,
                                       MethodCall call, void* listener, const MethodBytes& method,
                                       void* data) {
    if (!sender || !notification)
        return;
    auto* subscription =
        new VelSubscription{NextSubscriptionId++, this, sender, notification, Callback(), data};
    subscription->Call = call;
    subscription->Target = listener;
    subscription->Method = method;
    Link(subscription);
}

void VelCommand::Link(VelSubscription* subscription) {
    VelCommand* sender = subscription->Sender;
    VelNotification* notification = subscription->Notification;
    subscription->Previous = LastSubscription;
    (LastSubscription ? LastSubscription->Next : FirstSubscription) = subscription;
    LastSubscription = subscription;
    ++SubscriptionCount;
    LinkFirst<VelSubscription, &VelSubscription::PreviousOfSender, &VelSubscription::NextOfSender>(
        sender->FirstAsSender, subscription);
    LinkFirst<VelSubscription, &VelSubscription::PreviousOfNotification,
              &VelSubscription::NextOfNotification>(notification->FirstSubscription, subscription);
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
        Callback Run;
        void* Data;
        MethodCall Call;
        void* Target;
        MethodBytes Method;
    };
    std::vector<Match> candidates;
    for (const VelSubscription* held = notification->FirstSubscription; held;
         held = held->NextOfNotification)
        if (held->Sender == this)
            candidates.push_back({held->Id, held->Listener, held->Call ? Callback() : held->Run,
                                  held->Data, held->Call, held->Target, held->Method});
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
            if (Removals == removalsBefore || command->HoldsSubscription(subscription->Id)) {
                if (subscription->Call)
                    subscription->Call(subscription->Target, subscription->Method, this,
                                       notification, subscription->Data);
                else
                    subscription->Run(this, notification, subscription->Data);
            }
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
