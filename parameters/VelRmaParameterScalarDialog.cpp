#include "parameters/VelRmaParameterScalarDialog.h"

#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterScalarDialog, "VelRmaScalar")

VelRmaParameterScalarDialog::VelRmaParameterScalarDialog() {
    VelRmaResetTrace();
}

VelRmaParameterScalarDialog::~VelRmaParameterScalarDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterScalarDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterScalarDialog);
}

// The frame, the typed default and the typed range arrive with the model and the toolkit.
HRESULT VelRmaParameterScalarDialog::CreateFrame(VelDialog*, VelDlgFrame**) {
    return E_FAIL;
}
HRESULT VelRmaParameterScalarDialog::GetDefaultValue(void*) {
    return E_FAIL;
}
HRESULT VelRmaParameterScalarDialog::GetRange(void*, void*, void*) {
    return E_FAIL;
}
