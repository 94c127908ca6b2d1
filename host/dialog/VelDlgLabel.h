// VelDlgLabel: a text shown to the user (its title). It raises no notification.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgControl.h"

class VEL_HOST_API VelDlgLabel : public VelDlgControl {
public:
    VelDlgLabel(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgLabel() override;

    VEL_DLG_DECLARE_CLASS()
};
