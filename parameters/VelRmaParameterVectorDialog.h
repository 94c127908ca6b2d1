// VelRmaParameterVectorDialog: the parameter dialog extension of vector parameters, edited with two
// or three spinners (late type "VelRmaVector").
#pragma once

#include "parameters/VelRmaParameterDialog.h"

class VelRmaParameterVectorDialog : public VelRmaParameterDialog {
public:
    VelRmaParameterVectorDialog();
    ~VelRmaParameterVectorDialog() override;
    VELRMA_DECLARE_CLASS

    HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) override;
    HRESULT GetDefaultValue(void* value) override;
    HRESULT GetRange(void* min, void* max, void* step) override;
};
