// VelRmaParameterColorDialog: the parameter dialog extension of colour parameters, edited with the
// colour slider (late type "VelRmaColor").
#pragma once

#include "parameters/VelRmaParameterDialog.h"

class VelRmaParameterColorDialog : public VelRmaParameterDialog {
public:
    VelRmaParameterColorDialog();
    ~VelRmaParameterColorDialog() override;
    VELRMA_DECLARE_CLASS

    HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) override;
    HRESULT GetDefaultValue(void* value) override;
};
