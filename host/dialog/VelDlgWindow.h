// VelDlgWindow: a window on the screen. A window starts hidden (visibility 4): its creator shows
// it with SetVisibility(2) once it is built. A person closing it raises the close notification
// and nothing else: whoever listens decides whether it hides or goes.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDialog.h"
#include "host/dialog/VelNotification.h"

class VEL_HOST_API VelDlgWindow : public VelDialog {
public:
    VelDlgWindow(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgWindow() override;

    VEL_DLG_DECLARE_CLASS()

    /// Raised when a person closes the window (its title bar's close box).
    VelNotification* GetWindCloseNotification() { return &CloseNotification; }

private:
    VelNotification CloseNotification{"WindClose"};
};
