// VelRmaParameterBooleanDialog: the parameter dialog extension of boolean parameters, edited with a
// check button (late type "VelRmaBoolean").
#pragma once

#include "parameters/VelRmaParameterDialog.h"

class VelRmaParameterBooleanDialog : public VelRmaParameterDialog {
public:
    VelRmaParameterBooleanDialog();
    ~VelRmaParameterBooleanDialog() override;
    VELRMA_DECLARE_CLASS

    HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) override;
    HRESULT GetDefaultValue(void* value) override;
};
