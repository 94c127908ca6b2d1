// VelDialogEvents: the toolkit's event loop without a screen: dispatch scopes (one per user
// action, nested), delivery scopes, the listeners of outermost actions, delayed destruction of
// widgets (never inside a callback: at the end of the outermost action or at
// FlushDelayedDestructions) and the observers of widget trees. How a person's action runs
// through them, and where the host closes its history step and rebuilds panels:
// docs/architecture.md. Everything here belongs to the user-interface thread.
#pragma once

#include "host/HostExport.h"

#include <cstddef>

class VelCommand;
class VelDialog;
class VelDialogObserver;
class VelNotification;

/// Told of the outermost user actions (see the top of this file). Listeners are not owned.
class VEL_HOST_API VelDialogActionListener {
public:
    virtual ~VelDialogActionListener();
    /// The outermost user action begins (nothing of it has run yet).
    virtual void OnActionBegun() {}
    /// The outermost user action has ended and its queued destructions are done. A listener may
    /// build and destroy widgets here; the creations are reported once every listener has run.
    /// It must not throw.
    virtual void OnActionEnded() {}
};

class VEL_HOST_API VelDialogEvents {
public:
    /// Marks the dispatch of one user action for as long as it lives.
    class VEL_HOST_API DispatchScope {
    public:
        /// `widget` is what the person acted on (null: not a widget, say a script's own step);
        /// `action` names what they did (a static text, or null).
        explicit DispatchScope(const VelDialog* widget = nullptr, const char* action = nullptr);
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
    /// The widget the outermost user action under way was given, or null (no action, or one
    /// that named none). Only the identity may be used: the widget may be gone already.
    static const VelDialog* GetActionWidget();
    /// The name the outermost user action under way was given, or "".
    static const char* GetActionName();

    /// The widget a person holds down between actions (a slider during a live drag, see
    /// VelUserInput::HoldSlider), or null. A held widget that is destroyed is let go.
    static const VelDialog* GetHeldWidget();
    /// Set by the user-input API when a drag is held and released.
    static void SetHeldWidget(const VelDialog* widget);

    /// Registers `listener` (again: no change); it is told of the actions that begin afterwards.
    static void AddActionListener(VelDialogActionListener* listener);
    /// Unregisters `listener`; safe from inside its own OnActionEnded.
    static void RemoveActionListener(VelDialogActionListener* listener);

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
