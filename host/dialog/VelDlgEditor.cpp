/*
 * Holds the text of an edit field and its visible width. SetText stores the text and the notify
 * value, reports the change and only then notifies, so callbacks find the new text in place; the
 * width setter never notifies.
 */
#include "host/dialog/VelDlgEditor.h"

#include "host/dialog/VelDlgProperties.h"

VEL_DLG_DEFINE_CLASS(VelDlgEditor, VelDlgControl, VEL_DLG_FRAMEWORK)

VelDlgEditor::VelDlgEditor(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelDlgControl(parent, name, style) {
    SetToolkitClass(MetaObject());
}

VelDlgEditor::~VelDlgEditor() = default;

void VelDlgEditor::SetText(const VelUnicodeString& text, int notify) {
    Text = text;
    LastNotify = notify;
    ReportChange("text");
    if (notify)
        SendNotification(this, &ModifyNotification);
}

void VelDlgEditor::SetVisibleTextWidth(int width) {
    VisibleTextWidth = width;
    ReportChange("visibleTextWidth");
}

void VelDlgEditor::DescribeProperties(VelDlgProperties& properties) const {
    VelDlgControl::DescribeProperties(properties);
    properties.Add("text", VelDlgValue::MakeText(Text));
    properties.Add("visibleTextWidth", VelDlgValue::MakeInteger(VisibleTextWidth),
                   VisibleTextWidth == 0);
    // SetText with notify 0 still makes this false, because the optional then holds a value.
    properties.Add("setNotify", VelDlgValue::MakeOptionalInteger(LastNotify), !LastNotify);
}
