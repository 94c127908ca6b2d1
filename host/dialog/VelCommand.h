// VelCommand: an object of the command framework, which raises notifications and listens to
// those of other commands. Delivery of (S, n) climbs S's father chain (a widget's father is its
// parent) and stops at the first command that subscribed (S, n), which runs all its callbacks in
// subscription order; nobody subscribed: the notification is lost. Subscriptions go with the
// listener, the sender or the notification. Callbacks may raise further notifications (nested);
// an exception passes out to whoever raised the notification. See docs/architecture.md.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgClass.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/system/VelLinks.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

class VelNotification;
struct VelSubscription;

class VEL_HOST_API VelCommand : public VelBaseUnknown {
public:
    /// The signature of a callback: the command that raised the notification, the notification,
    /// and the data given when subscribing.
    using Callback =
        std::function<void(VelCommand* sender, VelNotification* notification, void* data)>;

    /// A command whose father is `father` (null: none).
    explicit VelCommand(VelCommand* father);
    /// Removes the command's subscriptions (as listener and as sender) and leaves the commands
    /// whose father it was without a father.
    ~VelCommand() override;

    VEL_DLG_DECLARE_CLASS()

    /// The father command (for a widget, its parent widget), or null.
    VelCommand* GetFather() const { return Father; }

    /// Makes this command listen to `notification` raised by `sender`: each time it is delivered
    /// to this command (see the delivery rule), `method` runs on this command with the sender,
    /// the notification and `data`. `Listener` is the class of this command that declares the
    /// method. Nothing is subscribed when the sender, the notification or the method is null, or
    /// when this command is not a `Listener`. Subscribing twice runs the method twice.
    template <class Listener>
    void AddAnalyseNotificationCB(VelCommand* sender, VelNotification* notification,
                                  void (Listener::*method)(VelCommand*, VelNotification*, void*),
                                  void* data) {
        static_assert(std::is_base_of<VelCommand, Listener>::value,
                      "the listener of a notification is a command");
        Listener* listener = dynamic_cast<Listener*>(this);
        if (!listener || !method)
            return;
        using Method = void (Listener::*)(VelCommand*, VelNotification*, void*);
        if constexpr (sizeof(Method) <= sizeof(MethodBytes)) {
            // Kept as plain bytes in the subscription: panels subscribe thousands of methods,
            // and a callable holding a listener and a method would each need memory of its own.
            MethodBytes bytes{};
            std::memcpy(bytes.Bytes, &method, sizeof(Method));
            AddMethodSubscription(sender, notification, &CallMethod<Listener, Method>, listener,
                                  bytes, data);
        } else {
            AddAnalyseNotificationCB(
                sender, notification,
                [listener, method](VelCommand* from, VelNotification* what, void* with) {
                    (listener->*method)(from, what, with);
                },
                data);
        }
    }

    /// The same with any callable (a lambda, for example); an empty callback subscribes nothing.
    void AddAnalyseNotificationCB(VelCommand* sender, VelNotification* notification,
                                  Callback callback, void* data);

    /// Delivers (this command, `notification`) starting at `target`, by the delivery rule. A null
    /// target or notification delivers nothing. Widgets raise their own notifications with
    /// SendNotification(this, n).
    void SendNotification(VelCommand* target, VelNotification* notification);

    /// The number of subscriptions this command holds as a listener.
    int GetSubscriptionCount() const { return SubscriptionCount; }

    /// A member function pointer, as bytes (see AddMethodSubscription).
    struct MethodBytes {
        alignas(void*) unsigned char Bytes[2 * sizeof(void*)];
    };
    /// Runs the member function held in `method` on `listener` (a Listener*).
    using MethodCall = void (*)(void* listener, const MethodBytes& method, VelCommand* sender,
                                VelNotification* notification, void* data);

private:
    friend class VelNotification;

    template <class Listener, class Method>
    static void CallMethod(void* listener, const MethodBytes& method, VelCommand* sender,
                           VelNotification* notification, void* data) {
        Method member;
        std::memcpy(&member, method.Bytes, sizeof(Method));
        (static_cast<Listener*>(listener)->*member)(sender, notification, data);
    }
    // The same subscription as AddAnalyseNotificationCB with a callable, for a member function.
    void AddMethodSubscription(VelCommand* sender, VelNotification* notification, MethodCall call,
                               void* listener, const MethodBytes& method, void* data);

    // Each subscription is one node (VelSubscription, kept by VelCommand.cpp), linked in three
    // doubly linked lists: its listener's (in subscription order), its sender's and its
    // notification's (in no particular order). Removing one is constant work, whoever of the
    // three dies first, so tearing down a panel costs what its size does; and no list needs
    // memory of its own, which matters when a panel makes thousands of them.
    static void ForgetNotification(VelNotification* notification);
    // Links a new subscription of this command into the three lists.
    void Link(VelSubscription* subscription);
    // Unlinks `subscription` from its listener, its sender and its notification, and frees it.
    static void Remove(VelSubscription* subscription);
    bool HoldsSubscription(std::uint64_t id) const;

    VelCommand* Father;
    /// The commands whose father this command is, linked through their Previous/NextDependent.
    VelCommand* FirstDependent = nullptr;
    VelCommand* PreviousDependent = nullptr;
    VelCommand* NextDependent = nullptr;
    using Dependents =
        VelLinks<VelCommand, &VelCommand::PreviousDependent, &VelCommand::NextDependent>;
    /// The subscriptions this command made as a listener, oldest first.
    VelSubscription* FirstSubscription = nullptr;
    VelSubscription* LastSubscription = nullptr;
    int SubscriptionCount = 0;
    /// The subscriptions with this command as sender, in no particular order.
    VelSubscription* FirstAsSender = nullptr;
};
