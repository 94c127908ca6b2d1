/*
 * Constructs the menu item by passing its arguments to VelDialog, then sets the toolkit class from
 * its meta object.
 */
#include "host/dialog/VelDlgPushItem.h"

VEL_DLG_DEFINE_CLASS(VelDlgPushItem, VelDialog, VEL_DLG_FRAMEWORK)

VelDlgPushItem::VelDlgPushItem(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelDialog(parent, name, style) {
    SetToolkitClass(MetaObject());
}

VelDlgPushItem::~VelDlgPushItem() = default;
