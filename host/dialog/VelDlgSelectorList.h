// VelDlgSelectorList: a list of lines of which a person selects one, or several when the style
// has VelDlgLstMultisel.
//
// Lines are numbered from 0; selected lines are kept in ascending order without repeats. A
// person's selection replaces the former one and raises the select notification once.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgControl.h"
#include "host/dialog/VelDlgLine.h"
#include "host/dialog/VelNotification.h"

#include <optional>
#include <vector>

/// Style bit of a list in which several lines may be selected at once.
constexpr std::uint64_t VelDlgLstMultisel = 0x100;

class VEL_HOST_API VelDlgSelectorList : public VelDlgControl {
public:
    VelDlgSelectorList(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgSelectorList() override;

    VEL_DLG_DECLARE_CLASS()

    /// Sets one line: a position from 0 to GetLineCount() - 1 replaces that line; -1, or any
    /// other position, appends it. `flags` is kept with the line. The selection is not changed.
    void SetLine(const VelUnicodeString& text, int position, int flags);
    /// Removes the lines from `from` (0-based) to the end; those of them that were selected are
    /// no longer selected. Nothing happens for a `from` at or past the end (a negative one counts
    /// as 0). No notification is raised.
    void RemoveLines(int from);
    int GetLineCount() const { return static_cast<int>(Lines.size()); }
    /// Line `index` (0-based); the null text outside 0 .. GetLineCount() - 1.
    VelUnicodeString GetLine(int index) const;
    const std::vector<VelDlgLine>& GetLines() const { return Lines; }

    /// Selects exactly the `count` lines of the array `lines` (lines outside the list are left
    /// out; a null array or a count below 1 selects nothing). A program may select several lines
    /// whatever the style. A nonzero `notify` then raises the select notification.
    void SetSelect(const int* lines, int count, int notify);
    /// Writes up to `max` selected lines, in ascending order, to `lines` (nothing when it is
    /// null) and returns how many lines are selected, which may be more than `max`.
    int GetSelect(int* lines, int max) const;
    int GetSelectCount() const { return static_cast<int>(Selected.size()); }
    const std::vector<int>& GetSelectedLines() const { return Selected; }
    /// True when the style lets a person select several lines.
    bool AllowsSeveralLines() const { return (GetStyle() & VelDlgLstMultisel) != 0; }

    /// The width of the list in characters (0 until set).
    void SetVisibleTextWidth(int width);
    int GetVisibleTextWidth() const { return VisibleTextWidth; }

    /// Raised when a person changes the selection.
    VelNotification* GetListSelectNotification() { return &SelectNotification; }

    void DescribeProperties(VelDlgProperties& properties) const override;

private:
    friend class VelUserInput;

    std::vector<VelDlgLine> Lines;
    std::vector<int> Selected;
    int VisibleTextWidth = 0;
    std::optional<int> LastNotify;
    VelNotification SelectNotification{"ListSelect"};
};
