#include "parameters/VelRmaParameterVectorDialog.h"

#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterVectorDialog, "VelRmaVector")

VelRmaParameterVectorDialog::VelRmaParameterVectorDialog() {
    VelRmaResetTrace();
}

VelRmaParameterVectorDialog::~VelRmaParameterVectorDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterVectorDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterVectorDialog);
}

// The frame, the typed default and the typed range arrive with the model and the toolkit.
HRESULT VelRmaParameterVectorDialog::CreateFrame(VelDialog*, VelDlgFrame**) {
    return E_FAIL;
}
HRESULT VelRmaParameterVectorDialog::GetDefaultValue(void*) {
    return E_FAIL;
}
HRESULT VelRmaParameterVectorDialog::GetRange(void*, void*, void*) {
    return E_FAIL;
}
