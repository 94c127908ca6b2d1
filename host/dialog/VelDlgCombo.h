// VelDlgCombo: a drop-down list from which one line is chosen.
//
// Lines are numbered from 0. It starts without lines and without selection (GetSelect() gives
// -1). A person's choice of a line selects it and raises the select notification, also when the
// line was selected already.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgControl.h"
#include "host/dialog/VelDlgLine.h"
#include "host/dialog/VelNotification.h"

#include <optional>
#include <vector>

class VEL_HOST_API VelDlgCombo : public VelDlgControl {
public:
    VelDlgCombo(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgCombo() override;

    VEL_DLG_DECLARE_CLASS()

    /// Sets `count` lines from the array `lines`, starting at line `position`: a position from 0
    /// to GetLineCount() - 1 replaces the lines from there on (and appends those past the end);
    /// -1, or any other position, appends them. `flags` is kept with each line. A null array or
    /// a count below 1 sets nothing. The selection is not changed.
    void SetLine(const VelUnicodeString* lines, int count, int position, int flags);
    int GetLineCount() const { return static_cast<int>(Lines.size()); }
    /// Line `index` (0-based); the null text outside 0 .. GetLineCount() - 1.
    VelUnicodeString GetLine(int index) const;
    const std::vector<VelDlgLine>& GetLines() const { return Lines; }

    /// Selects line `line`; a line outside 0 .. GetLineCount() - 1 leaves nothing selected. A
    /// nonzero `notify` then raises the select notification. Both arguments are kept.
    void SetSelect(int line, int notify);
    /// The selected line (0-based), or -1 when none is.
    int GetSelect() const { return Selected; }

    /// Raised when a person chooses a line.
    VelNotification* GetComboSelectNotification() { return &SelectNotification; }

    void DescribeProperties(VelDlgProperties& properties) const override;

private:
    friend class VelUserInput;

    std::vector<VelDlgLine> Lines;
    int Selected = -1;
    std::optional<int> LastNotify;
    VelNotification SelectNotification{"ComboSelect"};
};
