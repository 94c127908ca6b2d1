/*
 * Builds a window as a dialog node whose constructor registers its own class and overrides the
 * initial visibility.
 */
#include "host/dialog/VelDlgWindow.h"

VEL_DLG_DEFINE_CLASS(VelDlgWindow, VelDialog, VEL_DLG_FRAMEWORK)

VelDlgWindow::VelDlgWindow(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelDialog(parent, name, style) {
    SetToolkitClass(MetaObject());
    SetInitialVisibility(VelDlgHidden);
}

VelDlgWindow::~VelDlgWindow() = default;
