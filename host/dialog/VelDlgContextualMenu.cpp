/*
 * Sets up a menu derived directly from VelDialog, not from VelDlgControl, so it carries no display
 * unit.
 */
#include "host/dialog/VelDlgContextualMenu.h"

VEL_DLG_DEFINE_CLASS(VelDlgContextualMenu, VelDialog, VEL_DLG_FRAMEWORK)

VelDlgContextualMenu::VelDlgContextualMenu(VelDialog* parent, const VelString& name,
                                           std::uint64_t style)
    : VelDialog(parent, name, style) {
    SetToolkitClass(MetaObject());
}

VelDlgContextualMenu::~VelDlgContextualMenu() = default;
