/*
 * Creates the image selector frame of a texture parameter and supplies its default image name.
 */
#include "parameters/VelRmaParameterTextureDialog.h"

#include "parameters/VelRmaParameterTextureFrame.h"

#include "module/VelRmaTrace.h"
#include "parameters/VelRmaParameterText.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterTextureDialog, "VelRmaTexture")

VelRmaParameterTextureDialog::VelRmaParameterTextureDialog() {
    VelRmaResetTrace();
}

VelRmaParameterTextureDialog::~VelRmaParameterTextureDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterTextureDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterTextureDialog);
}

HRESULT VelRmaParameterTextureDialog::CreateFrame(VelDialog* parent, VelDlgFrame** frame) {
    return CreateTypedFrame<VelRmaParameterTextureFrame>(parent, frame);
}
// The pointer must address a live VelString, which is assigned to. A missing default text still
// succeeds and yields "chessboard.jpg", so a null pointer is the one case that fails.
HRESULT VelRmaParameterTextureDialog::GetDefaultValue(void* value) {
    if (!value)
        return E_FAIL;
    VelString text;
    *static_cast<VelString*>(value) =
        SUCCEEDED(GetDefaultString(text)) ? text : VelString("chessboard.jpg");
    return S_OK;
}
