// VelRmaParameterScalarDialog: the parameter dialog extension of scalar parameters, edited with a
// slider, a wheel or a spinner in display units (late type "VelRmaScalar").
#pragma once

#include "parameters/VelRmaParameterDialog.h"

class VelRmaParameterScalarDialog : public VelRmaParameterDialog {
public:
    VelRmaParameterScalarDialog();
    ~VelRmaParameterScalarDialog() override;
    VELRMA_DECLARE_CLASS

    HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) override;
    HRESULT GetDefaultValue(void* value) override;
    HRESULT GetRange(void* min, void* max, void* step) override;
};
