// VelRmaParameterTextureDialog: the parameter dialog extension of texture parameters, edited with
// the image selector (late type "VelRmaTexture").
#pragma once

#include "parameters/VelRmaParameterDialog.h"

class VelRmaParameterTextureDialog : public VelRmaParameterDialog {
public:
    VelRmaParameterTextureDialog();
    ~VelRmaParameterTextureDialog() override;
    VELRMA_DECLARE_CLASS

    HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) override;
    HRESULT GetDefaultValue(void* value) override;
};
