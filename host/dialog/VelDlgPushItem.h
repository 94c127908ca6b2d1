// VelDlgPushItem: an item of a menu, shown with its title. A person's choice of the item raises
// its activate notification.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDialog.h"
#include "host/dialog/VelNotification.h"

class VEL_HOST_API VelDlgPushItem : public VelDialog {
public:
    VelDlgPushItem(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgPushItem() override;

    VEL_DLG_DECLARE_CLASS()

    /// Raised when a person activates the item.
    VelNotification* GetMenuIActivateNotification() { return &ActivateNotification; }

private:
    VelNotification ActivateNotification{"MenuIActivate"};
};
