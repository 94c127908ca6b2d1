#include "parameters/VelRmaParameterStringDialog.h"

#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterStringDialog, "VelRmaString")

VelRmaParameterStringDialog::VelRmaParameterStringDialog() {
    VelRmaResetTrace();
}

VelRmaParameterStringDialog::~VelRmaParameterStringDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterStringDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterStringDialog);
}

// The frame, the typed default and the typed range arrive with the model and the toolkit.
HRESULT VelRmaParameterStringDialog::CreateFrame(VelDialog*, VelDlgFrame**) {
    return E_FAIL;
}
HRESULT VelRmaParameterStringDialog::GetDefaultValue(void*) {
    return E_FAIL;
}
