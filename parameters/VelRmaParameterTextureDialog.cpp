#include "parameters/VelRmaParameterTextureDialog.h"

#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterTextureDialog, "VelRmaTexture")

VelRmaParameterTextureDialog::VelRmaParameterTextureDialog() {
    VelRmaResetTrace();
}

VelRmaParameterTextureDialog::~VelRmaParameterTextureDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterTextureDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterTextureDialog);
}

// The frame, the typed default and the typed range arrive with the model and the toolkit.
HRESULT VelRmaParameterTextureDialog::CreateFrame(VelDialog*, VelDlgFrame**) {
    return E_FAIL;
}
HRESULT VelRmaParameterTextureDialog::GetDefaultValue(void*) {
    return E_FAIL;
}
