// VelDialogObserver: an optional watcher of widget trees (a trace, a dump kept up to date, a
// graphical view). Observers are registered with VelDialogEvents::AddObserver; the widgets and
// the module know nothing of them.
#pragma once

#include "host/HostExport.h"

#include <string>
#include <string_view>

class VelCommand;
class VelDialog;
class VelNotification;

/// One change of a widget tree.
struct VEL_HOST_API VelDialogEvent {
    enum EventKind {
        /// A widget was built. Reported once its construction has finished: at the first later
        /// event, at the end of the user action that built it, or at VelDialogEvents::
        /// FlushObservations(), whichever comes first, in creation order.
        Created,
        /// A setter of the widget ran (also when it stored the value held already). `Property`
        /// is the key under which the dumps show that state.
        Changed,
        /// The widget is being destroyed; its children have been reported destroyed before it.
        /// Only the texts of the event may be read then, not the widget.
        Destroyed,
    };

    EventKind Kind;
    const VelDialog* Widget;
    /// The widget's class name (IsA()); static text, valid after the event too.
    std::string_view ClassName;
    /// For Changed: the property that the setter changed (static text); empty otherwise.
    std::string_view Property;
    /// For Destroyed: the widget goes with its parent, whose destruction is reported once its
    /// other children's have been (a view may drop the whole subtree at once then).
    bool WithParent = false;
    /// For Created and Destroyed: the widget's parent (null for a root), as an identity only
    /// during Destroyed (it is being destroyed too when WithParent).
    const VelDialog* Parent = nullptr;

    /// The widget's path from the top of its tree (VelDialog::GetPath()), computed when asked:
    /// it costs a scan of the same-named siblings on every level, which an observer that keeps
    /// the widget's identity never needs. Valid only during the event (for Destroyed too).
    std::string GetPath() const;
};

/// One delivery of a notification (see VelCommand's delivery rule).
struct VelNotificationEvent {
    const VelCommand* Sender;
    const VelNotification* Notification;
    /// The command at which delivery started (the sender, or SendNotification's target).
    const VelCommand* Target;
    /// The command whose callbacks ran, or null when nobody on the way had subscribed.
    const VelCommand* Handler;
};

class VEL_HOST_API VelDialogObserver {
public:
    virtual ~VelDialogObserver();

    /// Called for every creation, change and destruction of an observed widget.
    virtual void OnWidget(const VelDialogEvent& event);
    /// Called for every delivery whose sender is an observed widget (or, for an observer of all
    /// trees, for every delivery), before the callbacks run.
    virtual void OnNotification(const VelNotificationEvent& event);
};
