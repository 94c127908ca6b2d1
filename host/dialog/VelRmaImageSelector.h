// VelRmaImageSelector: the rendering-material image chooser: the name of an image file, which a
// person types or picks from a file browser. It starts with the empty name. A person's choice
// replaces the name as given (no check that the file exists) and raises the modify
// notification once.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelNotification.h"

#include <optional>

class VEL_HOST_API VelRmaImageSelector : public VelDlgFrame {
public:
    /// `flags` is read once and kept as given.
    VelRmaImageSelector(VelDialog* parent, const VelString& name, const unsigned char& flags,
                        std::uint64_t style);
    ~VelRmaImageSelector() override;

    VEL_DLG_DECLARE_CLASS()

    /// Replaces the image name; a nonzero `notify` then raises the modify notification.
    void SetImageName(const VelUnicodeString& name, int notify);
    VelUnicodeString GetImageName() const { return ImageName; }
    void GetImageName(VelUnicodeString& name) const { name = ImageName; }
    /// The width of the name field in characters (0 until set).
    void SetVisibleTextWidth(int width);
    int GetVisibleTextWidth() const { return VisibleTextWidth; }
    /// Sets the sensitivity of the selector and of its parts: 8 sensitive, 16 insensitive.
    virtual void SetSensitivity(unsigned long state);

    unsigned char GetFlags() const { return Flags; }

    /// Raised when a person chooses an image name.
    VelNotification* GetEditModifyNotification() { return &ModifyNotification; }

    void DescribeProperties(VelDlgProperties& properties) const override;

private:
    friend class VelUserInput;

    unsigned char Flags;
    VelUnicodeString ImageName;
    int VisibleTextWidth = 0;
    std::optional<int> LastNotify;
    VelNotification ModifyNotification{"EditModify"};
};
