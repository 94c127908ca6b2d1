// VelDlgCheckButton: a button that is checked or cleared.
//
// States: VelDlgChecked (0x40000) and VelDlgUnchecked (0x80000); it starts cleared. A state set
// by a program is kept as given; a person's click checks a button in any state other than
// VelDlgChecked and clears a checked one, then raises the modify notification.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgControl.h"
#include "host/dialog/VelNotification.h"

#include <optional>

constexpr unsigned long VelDlgChecked = 0x40000;
constexpr unsigned long VelDlgUnchecked = 0x80000;

class VEL_HOST_API VelDlgCheckButton : public VelDlgControl {
public:
    VelDlgCheckButton(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgCheckButton() override;

    VEL_DLG_DECLARE_CLASS()

    /// Sets the state; a nonzero `notify` then raises the modify notification, 0 raises nothing.
    /// Both arguments are kept as given.
    void SetState(unsigned long state, int notify);
    unsigned long GetState() const { return State; }

    /// Raised when a person toggles the button.
    VelNotification* GetChkBModifyNotification() { return &ModifyNotification; }

    void DescribeProperties(VelDlgProperties& properties) const override;

private:
    friend class VelUserInput;

    unsigned long State = VelDlgUnchecked;
    std::optional<int> LastNotify;
    VelNotification ModifyNotification{"ChkBModify"};
};
