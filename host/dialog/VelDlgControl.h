// VelDlgControl: the base of the toolkit's controls (labels, buttons, text and number fields,
// lists). It adds the display unit of the number a control shows.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDlgUnit.h"

class VEL_HOST_API VelDlgControl : public VelDialog {
public:
    VelDlgControl(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgControl() override;

    VEL_DLG_DECLARE_CLASS()

    /// The unit in which the control shows its number (VelDlgUnit_None until set); the code is
    /// kept as given.
    void SetUnit(VelDlgUnit unit);
    VelDlgUnit GetUnit() const { return Unit; }

    void DescribeProperties(VelDlgProperties& properties) const override;

private:
    VelDlgUnit Unit = VelDlgUnit_None;
};
