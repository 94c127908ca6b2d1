#include "parameters/VelRmaParameterColorDialog.h"

#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterColorDialog, "VelRmaColor")

VelRmaParameterColorDialog::VelRmaParameterColorDialog() {
    VelRmaResetTrace();
}

VelRmaParameterColorDialog::~VelRmaParameterColorDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterColorDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterColorDialog);
}

// The frame, the typed default and the typed range arrive with the model and the toolkit.
HRESULT VelRmaParameterColorDialog::CreateFrame(VelDialog*, VelDlgFrame**) {
    return E_FAIL;
}
HRESULT VelRmaParameterColorDialog::GetDefaultValue(void*) {
    return E_FAIL;
}
