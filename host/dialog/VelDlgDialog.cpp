/*
 * Keeps two lists of plain pointers in step with object lifetimes. Each dialog enters the shared
 * list of existing dialogs when constructed and leaves it when destroyed, and each holds the
 * children attached to its four sides until ChildRemoved drops them.
 */
#include "host/dialog/VelDlgDialog.h"

#include "host/dialog/VelDlgProperties.h"

#include <algorithm>

VEL_DLG_DEFINE_CLASS(VelDlgDialog, VelDlgWindow, VEL_DLG_FRAMEWORK)

namespace {

// The dialogs that exist (few: each is a window of its own).
std::vector<VelDlgDialog*>& ExistingDialogs() {
    // Created on first use, so the list exists before the first dialog is added to it.
    static std::vector<VelDlgDialog*> dialogs;
    return dialogs;
}

} // namespace

VelDlgDialog::VelDlgDialog(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelDlgWindow(parent, name, style) {
    SetToolkitClass(MetaObject());
    ExistingDialogs().push_back(this);
}

VelDlgDialog::~VelDlgDialog() {
    std::vector<VelDlgDialog*>& dialogs = ExistingDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

// The reference is to the live list: building or destroying a dialog while looping over it
// invalidates the iterators, so copy it first if callbacks may do so.
const std::vector<VelDlgDialog*>& VelDlgDialog::Existing() {
    return ExistingDialogs();
}

void VelDlgDialog::SetOKSensitivity(unsigned long state) {
    OKSensitivity = state;
    ReportChange("okSensitivity");
}

void VelDlgDialog::Attach4Sides(VelDialog* child) {
    if (!child || child->GetParent() != this)
        return;
    if (std::find(Attached.begin(), Attached.end(), child) != Attached.end())
        return;
    Attached.push_back(child);
    ReportChange("attached4Sides");
}

// Attached must lose the pointer here, since DescribeProperties reads the name of every entry.
void VelDlgDialog::ChildRemoved(VelDialog* child) {
    Attached.erase(std::remove(Attached.begin(), Attached.end(), child), Attached.end());
    VelDlgWindow::ChildRemoved(child);
}

void VelDlgDialog::DescribeProperties(VelDlgProperties& properties) const {
    VelDlgWindow::DescribeProperties(properties);
    properties.Add("okSensitivity", VelDlgValue::MakeInteger(static_cast<long long>(OKSensitivity)),
                   OKSensitivity == VelDlgSensitive);
    std::vector<VelDlgValue> attached;
    for (const VelDialog* child : Attached)
        attached.push_back(VelDlgValue::MakeText(child->GetName()));
    properties.Add("attached4Sides", VelDlgValue::MakeList(attached), Attached.empty());
}
