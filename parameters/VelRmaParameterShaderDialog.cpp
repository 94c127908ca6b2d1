#include "parameters/VelRmaParameterShaderDialog.h"

#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterShaderDialog, "VelRmaVoid")

VelRmaParameterShaderDialog::VelRmaParameterShaderDialog() {
    VelRmaResetTrace();
}

VelRmaParameterShaderDialog::~VelRmaParameterShaderDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterShaderDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterShaderDialog);
}

// A shader-valued parameter is edited by connecting a shader to it, not in place: success with
// no frame gives it a row without editor in the shader panel.
HRESULT VelRmaParameterShaderDialog::CreateFrame(VelDialog* parent, VelDlgFrame** frame) {
    if (!parent || !frame)
        return E_FAIL;
    *frame = nullptr;
    return S_OK;
}
