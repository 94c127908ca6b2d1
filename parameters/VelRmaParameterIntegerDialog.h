// VelRmaParameterIntegerDialog: the parameter dialog extension of integer parameters, edited with a
// combo, a slider or a spinner (late type "VelRmaInteger").
#pragma once

#include "parameters/VelRmaParameterDialog.h"

class VelRmaParameterIntegerDialog : public VelRmaParameterDialog {
public:
    VelRmaParameterIntegerDialog();
    ~VelRmaParameterIntegerDialog() override;
    VELRMA_DECLARE_CLASS

    HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) override;
    HRESULT GetDefaultValue(void* value) override;
    HRESULT GetRange(void* min, void* max, void* step) override;
};
