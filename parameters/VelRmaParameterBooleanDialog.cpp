#include "parameters/VelRmaParameterBooleanDialog.h"

#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterBooleanDialog, "VelRmaBoolean")

VelRmaParameterBooleanDialog::VelRmaParameterBooleanDialog() {
    VelRmaResetTrace();
}

VelRmaParameterBooleanDialog::~VelRmaParameterBooleanDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterBooleanDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterBooleanDialog);
}

// The frame, the typed default and the typed range arrive with the model and the toolkit.
HRESULT VelRmaParameterBooleanDialog::CreateFrame(VelDialog*, VelDlgFrame**) {
    return E_FAIL;
}
HRESULT VelRmaParameterBooleanDialog::GetDefaultValue(void*) {
    return E_FAIL;
}
