#include "parameters/VelRmaParameterIntegerDialog.h"

#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterIntegerDialog, "VelRmaInteger")

VelRmaParameterIntegerDialog::VelRmaParameterIntegerDialog() {
    VelRmaResetTrace();
}

VelRmaParameterIntegerDialog::~VelRmaParameterIntegerDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterIntegerDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterIntegerDialog);
}

// The frame, the typed default and the typed range arrive with the model and the toolkit.
HRESULT VelRmaParameterIntegerDialog::CreateFrame(VelDialog*, VelDlgFrame**) {
    return E_FAIL;
}
HRESULT VelRmaParameterIntegerDialog::GetDefaultValue(void*) {
    return E_FAIL;
}
HRESULT VelRmaParameterIntegerDialog::GetRange(void*, void*, void*) {
    return E_FAIL;
}
