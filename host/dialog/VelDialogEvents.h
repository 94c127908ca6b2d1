// VelDialogEvents: the toolkit's event loop without a screen: dispatch scopes, delayed
// destruction of widgets, and the observers of widget trees.
//
// Dispatch. Every user action (VelUserInput) runs inside a DispatchScope; scopes nest, and an
// application may open its own around work it does for a person (a script step, say). Every
// notification delivery runs inside a DeliveryScope. When the outermost dispatch ends, and no
// delivery is running, the widgets whose delayed destruction was requested meanwhile are
// destroyed, in request order, and the creations still unreported are reported to the observers.
//
// Delayed destruction. VelDialog::RequestDelayedDestruction queues a widget; it is never
// destroyed inside a callback, nor inside the call that requested it. A request made outside any
// user action (for example by a callback of a notification that a program raised) waits for the
// end of the next user action or for FlushDelayedDestructions(). A queued widget destroyed
// earlier by other means (with its parent) leaves the queue.
//
// Everything here belongs to the user-interface thread.
#pragma once

#include "host/HostExport.h"

#include <cstddef>

class VelCommand;
class VelDialog;
class VelDialogObserver;
class VelNotification;

class VEL_HOST_API VelDialogEvents {
public:
    /// Marks the dispatch of one user action for as long as it lives.
    class VEL_HOST_API DispatchScope {
    public:
        DispatchScope();
        /// The end of the outermost scope carries out the queued destructions, then reports the
        /// pending creations.
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;
    };

    /// Marks one notification delivery (VelCommand::SendNotification) for as long as it lives.
    class VEL_HOST_API DeliveryScope {
    public:
        DeliveryScope();
        ~DeliveryScope();
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;
    };

    /// True while a user action or a notification delivery is under way.
    static bool IsDispatching();

    /// Destroys the queued widgets now. Does nothing while a user action or a delivery runs
    /// (they go when it ends).
    static void FlushDelayedDestructions();
    /// True when `widget` waits in the destruction queue.
    static bool IsDestructionQueued(const VelDialog* widget);
    static std::size_t GetQueuedDestructionCount();

    /// Registers `observer` for the widgets of the tree under `root` (the root included), or
    /// for every widget when `root` is null. The observer is not owned; registering it again
    /// replaces its root. A root observer is unregistered once the root's destruction has been
    /// reported to it.
    static void AddObserver(VelDialogObserver* observer, const VelDialog* root = nullptr);
    /// Unregisters `observer`; an observer unregistered during an event gets no later ones.
    static void RemoveObserver(VelDialogObserver* observer);
    /// Reports the creations not yet reported.
    static void FlushObservations();

    // Called by the toolkit itself.
    static void QueueDestruction(VelDialog* widget);
    static void ReportCreated(VelDialog* widget);
    static void ReportChanged(VelDialog* widget, const char* property);
    static void ReportDestroyed(VelDialog* widget);
    static void ReportNotification(VelCommand* sender, VelNotification* notification,
                                   VelCommand* target, VelCommand* handler);

private:
    static void LearnClassNames(VelDialog* widget);
};
