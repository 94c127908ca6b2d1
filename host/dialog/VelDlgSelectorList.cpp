/*
 * Keeps the lines of a list and the indexes of the selected ones, and reports each change under
 * the name of the property it affects. Selected holds indexes into Lines, so whatever shortens
 * Lines must also trim Selected. SetSelect sorts and removes repeats, and RemoveLines relies on
 * that order. Only SetSelect sends the select notification, after the new selection is stored and
 * reported.
 */
#include "host/dialog/VelDlgSelectorList.h"

#include "host/dialog/VelDlgProperties.h"

#include <algorithm>

VEL_DLG_DEFINE_CLASS(VelDlgSelectorList, VelDlgControl, VEL_DLG_FRAMEWORK)

VelDlgSelectorList::VelDlgSelectorList(VelDialog* parent, const VelString& name,
                                       std::uint64_t style)
    : VelDlgControl(parent, name, style) {
    SetToolkitClass(MetaObject());
}

VelDlgSelectorList::~VelDlgSelectorList() = default;

void VelDlgSelectorList::SetLine(const VelUnicodeString& text, int position, int flags) {
    // The line keeps the position argument as passed, which may differ from its index: a line
    // appended with -1 still has Position -1.
    const VelDlgLine line{text, position, flags};
    if (position >= 0 && position < GetLineCount())
        Lines[static_cast<std::size_t>(position)] = line;
    else
        Lines.push_back(line);
    ReportChange("lines");
}

void VelDlgSelectorList::RemoveLines(int from) {
    from = std::max(from, 0);
    if (from >= GetLineCount())
        return;
    Lines.resize(static_cast<std::size_t>(from));
    ReportChange("lines");
    // Selected is ascending, so the indexes of removed lines form its tail. With 1, 3 and 4
    // selected and `from` 3, lower_bound finds 3 and only 1 stays. "selected" is reported only if
    // something was dropped.
    const auto kept = std::lower_bound(Selected.begin(), Selected.end(), from);
    if (kept != Selected.end()) {
        Selected.erase(kept, Selected.end());
        ReportChange("selected");
    }
}

VelUnicodeString VelDlgSelectorList::GetLine(int index) const {
    if (index < 0 || index >= GetLineCount())
        return VelUnicodeString(static_cast<const char*>(nullptr));
    return Lines[static_cast<std::size_t>(index)].Text;
}

void VelDlgSelectorList::SetSelect(const int* lines, int count, int notify) {
    Selected.clear();
    // Lines must be filled before they are selected, since indexes are checked against the present
    // count. In a list of five lines, 4, 1, 4, 9 ends up as 1, 4.
    for (int i = 0; lines && i < count; ++i)
        if (lines[i] >= 0 && lines[i] < GetLineCount())
            Selected.push_back(lines[i]);
    std::sort(Selected.begin(), Selected.end());
    Selected.erase(std::unique(Selected.begin(), Selected.end()), Selected.end());
    // Recorded even when it is 0, so that a call without notification can be told from no call at
    // all.
    LastNotify = notify;
    ReportChange("selected");
    if (notify)
        SendNotification(this, &SelectNotification);
}

int VelDlgSelectorList::GetSelect(int* lines, int max) const {
    // With 1, 3 and 4 selected and `max` 2, this writes 1 and 3 and returns 3, so a caller can ask
    // for the count first with a null array.
    for (int i = 0; lines && i < max && i < GetSelectCount(); ++i)
        lines[i] = Selected[static_cast<std::size_t>(i)];
    return GetSelectCount();
}

void VelDlgSelectorList::SetVisibleTextWidth(int width) {
    VisibleTextWidth = width;
    ReportChange("visibleTextWidth");
}

void VelDlgSelectorList::DescribeProperties(VelDlgProperties& properties) const {
    VelDlgControl::DescribeProperties(properties);
    VelDlgDescribeLines(Lines, properties);
    std::vector<VelDlgValue> selected;
    for (int line : Selected)
        selected.push_back(VelDlgValue::MakeInteger(line));
    // Not marked as a default even when empty, unlike the line lists.
    properties.Add("selected", VelDlgValue::MakeList(selected));
    properties.Add("visibleTextWidth", VelDlgValue::MakeInteger(VisibleTextWidth),
                   VisibleTextWidth == 0);
    properties.Add("setNotify", VelDlgValue::MakeOptionalInteger(LastNotify), !LastNotify);
}
