/*
 * Constructs the label by passing its arguments to VelDlgControl, then sets the toolkit class from
 * its meta object.
 */
#include "host/dialog/VelDlgLabel.h"

VEL_DLG_DEFINE_CLASS(VelDlgLabel, VelDlgControl, VEL_DLG_FRAMEWORK)

VelDlgLabel::VelDlgLabel(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelDlgControl(parent, name, style) {
    SetToolkitClass(MetaObject());
}

VelDlgLabel::~VelDlgLabel() = default;
