// VelRmaParameterShaderDialog: the parameter dialog extension of shader-valued parameters, which
// are fed by a connected shader and have no editor (late type "VelRmaVoid").
#pragma once

#include "parameters/VelRmaParameterDialog.h"

class VelRmaParameterShaderDialog : public VelRmaParameterDialog {
public:
    VelRmaParameterShaderDialog();
    ~VelRmaParameterShaderDialog() override;
    VELRMA_DECLARE_CLASS

    HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) override;
};
