// VelDlgPushButton: a button showing a title or icons (VelDialog::SetIconName). A person's press
// raises the activate notification. A VelDlgContextualMenu created under the button is the menu
// a person opens on it.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgControl.h"
#include "host/dialog/VelNotification.h"

class VEL_HOST_API VelDlgPushButton : public VelDlgControl {
public:
    VelDlgPushButton(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgPushButton() override;

    VEL_DLG_DECLARE_CLASS()

    /// Raised when a person presses the button.
    VelNotification* GetPushBActivateNotification() { return &ActivateNotification; }

private:
    VelNotification ActivateNotification{"PushBActivate"};
};
