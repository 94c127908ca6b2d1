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

// The frame, the typed default and the typed range arrive with the model and the toolkit.
HRESULT VelRmaParameterShaderDialog::CreateFrame(VelDialog*, VelDlgFrame**) {
    return E_FAIL;
}
