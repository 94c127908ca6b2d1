// VelDlgEditor: a one-line text field. It starts empty (not null). A person's typing replaces
// the whole text and raises the modify notification once, when the text is committed.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgControl.h"
#include "host/dialog/VelNotification.h"

#include <optional>

class VEL_HOST_API VelDlgEditor : public VelDlgControl {
public:
    VelDlgEditor(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgEditor() override;

    VEL_DLG_DECLARE_CLASS()

    /// Replaces the text; a nonzero `notify` then raises the modify notification.
    void SetText(const VelUnicodeString& text, int notify);
    VelUnicodeString GetText() const { return Text; }
    /// The width of the field in characters (0 until set: the natural width).
    void SetVisibleTextWidth(int width);
    int GetVisibleTextWidth() const { return VisibleTextWidth; }

    /// Raised when a person commits a text.
    VelNotification* GetEditModifyNotification() { return &ModifyNotification; }

    void DescribeProperties(VelDlgProperties& properties) const override;

private:
    friend class VelUserInput;

    VelUnicodeString Text;
    int VisibleTextWidth = 0;
    std::optional<int> LastNotify;
    VelNotification ModifyNotification{"EditModify"};
};
