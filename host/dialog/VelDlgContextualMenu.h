// VelDlgContextualMenu: the menu a person opens on its parent widget (for example with the
// right mouse button on a push button). Its items are its children (VelDlgPushItem). The menu
// can only be opened while its parent is usable, so an insensitive or hidden parent makes its
// items unusable too.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDialog.h"

class VEL_HOST_API VelDlgContextualMenu : public VelDialog {
public:
    VelDlgContextualMenu(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgContextualMenu() override;

    VEL_DLG_DECLARE_CLASS()
};
