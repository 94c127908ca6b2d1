// VelDlgFrame: a container widget. Its children are laid out in its grid by their
// SetGridConstraints; it has no state of its own beyond VelDialog's.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDialog.h"

class VEL_HOST_API VelDlgFrame : public VelDialog {
public:
    VelDlgFrame(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgFrame() override;

    VEL_DLG_DECLARE_CLASS()
};
