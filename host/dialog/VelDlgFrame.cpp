/*
 * Constructs the frame by passing its arguments to VelDialog, then sets the toolkit class from its
 * meta object.
 */
#include "host/dialog/VelDlgFrame.h"

VEL_DLG_DEFINE_CLASS(VelDlgFrame, VelDialog, VEL_DLG_FRAMEWORK)

VelDlgFrame::VelDlgFrame(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelDialog(parent, name, style) {
    SetToolkitClass(MetaObject());
}

VelDlgFrame::~VelDlgFrame() = default;
