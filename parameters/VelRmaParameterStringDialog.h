// VelRmaParameterStringDialog: the parameter dialog extension of string parameters, edited in a
// text editor (late type "VelRmaString").
#pragma once

#include "parameters/VelRmaParameterDialog.h"

class VelRmaParameterStringDialog : public VelRmaParameterDialog {
public:
    VelRmaParameterStringDialog();
    ~VelRmaParameterStringDialog() override;
    VELRMA_DECLARE_CLASS

    HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) override;
    HRESULT GetDefaultValue(void* value) override;
};
