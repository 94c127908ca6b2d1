// VelNotification: one kind of event that a command raises, such as a spinner's modify
// notification.
//
// A notification object belongs to the command that raises it: widgets hold theirs as members,
// and every GetXxxNotification() of a widget returns the same object for the widget's whole
// life. Subscriptions (VelCommand::AddAnalyseNotificationCB) match on the sender and on this
// object, so two widgets of one class raise distinct notifications.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgClass.h"
#include "host/objects/VelBaseUnknown.h"

#include <vector>

class VelCommand;
struct VelSubscription;

class VEL_HOST_API VelNotification : public VelBaseUnknown {
public:
    /// A notification called `name` (for example "SpinnerModify"); the name is only shown in
    /// traces and observations. A null name gives "". The name is not copied: it must last as
    /// long as the notification, as the literals the widgets give do (a widget holds several
    /// notifications, and a panel thousands of widgets).
    explicit VelNotification(const char* name);
    /// Removes every subscription made on this notification object, so none can match a later
    /// object built at the same address.
    ~VelNotification() override;

    VEL_DLG_DECLARE_CLASS()

    const char* GetName() const { return Name; }

    /// The lifetime of a notification is that of its owner: AddRef and Release count nothing and
    /// never destroy it; both answer 1.
    unsigned long AddRef() override { return 1; }
    unsigned long Release() override { return 1; }

private:
    friend class VelCommand;

    const char* Name;
    /// The subscriptions made on this notification object, in no particular order (a list
    /// linked through the subscriptions, see VelCommand).
    VelSubscription* FirstSubscription = nullptr;
};
