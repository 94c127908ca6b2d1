/*
 * Holds the lines of a drop-down list and the index of the chosen one. SetLine overwrites or
 * appends lines and leaves the selection alone, while SetSelect checks its index against the lines
 * present at that moment, so lines must be set before one can be selected.
 */
#include "host/dialog/VelDlgCombo.h"

#include "host/dialog/VelDlgProperties.h"

VEL_DLG_DEFINE_CLASS(VelDlgCombo, VelDlgControl, VEL_DLG_FRAMEWORK)

VelDlgCombo::VelDlgCombo(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelDlgControl(parent, name, style) {
    SetToolkitClass(MetaObject());
}

VelDlgCombo::~VelDlgCombo() = default;

void VelDlgCombo::SetLine(const VelUnicodeString* lines, int count, int position, int flags) {
    if (!lines || count < 1)
        return;
    std::size_t at = position >= 0 && position < GetLineCount() ? static_cast<std::size_t>(position)
                                                                : Lines.size();
    for (int i = 0; i < count; ++i, ++at) {
        // Each line of the batch keeps the `position` argument, not its own index.
        const VelDlgLine line{lines[i], position, flags};
        if (at < Lines.size())
            Lines[at] = line;
        else
            Lines.push_back(line);
    }
    ReportChange("lines");
}

VelUnicodeString VelDlgCombo::GetLine(int index) const {
    if (index < 0 || index >= GetLineCount())
        return VelUnicodeString(static_cast<const char*>(nullptr));
    return Lines[static_cast<std::size_t>(index)].Text;
}

void VelDlgCombo::SetSelect(int line, int notify) {
    Selected = line >= 0 && line < GetLineCount() ? line : -1;
    LastNotify = notify;
    ReportChange("selected");
    if (notify)
        SendNotification(this, &SelectNotification);
}

void VelDlgCombo::DescribeProperties(VelDlgProperties& properties) const {
    VelDlgControl::DescribeProperties(properties);
    VelDlgDescribeLines(Lines, properties);
    properties.Add("selected", VelDlgValue::MakeInteger(Selected));
    properties.Add("setNotify", VelDlgValue::MakeOptionalInteger(LastNotify), !LastNotify);
}
