// VelDlgDialog: a window with OK and Cancel buttons.
//
// A person's press on OK raises the OK notification, on Cancel the Cancel notification; neither
// hides or destroys the dialog by itself. OK can be made insensitive on its own
// (SetOKSensitivity(16)); Cancel is usable whenever the dialog is.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgWindow.h"
#include "host/dialog/VelNotification.h"

#include <vector>

class VEL_HOST_API VelDlgDialog : public VelDlgWindow {
public:
    VelDlgDialog(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgDialog() override;

    VEL_DLG_DECLARE_CLASS()

    /// 8 makes the OK button sensitive, 16 insensitive; other values are kept and count as
    /// sensitive.
    void SetOKSensitivity(unsigned long state);
    unsigned long GetOKSensitivity() const { return OKSensitivity; }

    /// Raised when a person presses OK.
    VelNotification* GetDiaOKNotification() { return &OKNotification; }
    /// Raised when a person presses Cancel.
    VelNotification* GetDiaCANCELNotification() { return &CancelNotification; }
    /// Raised by the host on a shown dialog when the data the dialog was built from may have
    /// changed while it was open (another window changed the model, an undo). A dialog that
    /// lists such data builds its lists again; one that does not listen stays as it is.
    VelNotification* GetDiaREFRESHNotification() { return &RefreshNotification; }

    /// Makes `child` fill the dialog, attached to its four sides. Ignored unless `child` is a
    /// child of this dialog; attaching a child twice keeps it once. A child leaves the list when
    /// it is destroyed.
    void Attach4Sides(VelDialog* child);
    const std::vector<VelDialog*>& GetAttachedChildren() const { return Attached; }

    void DescribeProperties(VelDlgProperties& properties) const override;

    /// Every dialog that exists now, in the order they were made: a host finds the shown ones
    /// without walking every widget of its panels.
    static const std::vector<VelDlgDialog*>& Existing();

protected:
    void ChildRemoved(VelDialog* child) override;

private:
    unsigned long OKSensitivity = VelDlgSensitive;
    std::vector<VelDialog*> Attached;
    VelNotification OKNotification{"DiaOK"};
    VelNotification CancelNotification{"DiaCANCEL"};
    VelNotification RefreshNotification{"DiaREFRESH"};
};
