/*
 * Creates the text editor frame of a string parameter and supplies its default text, falling back
 * to an empty string.
 */
#include "parameters/VelRmaParameterStringDialog.h"

#include "parameters/VelRmaParameterStringFrame.h"

#include "module/VelRmaTrace.h"
#include "parameters/VelRmaParameterText.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterStringDialog, "VelRmaString")

VelRmaParameterStringDialog::VelRmaParameterStringDialog() {
    VelRmaResetTrace();
}

VelRmaParameterStringDialog::~VelRmaParameterStringDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterStringDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterStringDialog);
}

HRESULT VelRmaParameterStringDialog::CreateFrame(VelDialog* parent, VelDlgFrame** frame) {
    return CreateTypedFrame<VelRmaParameterStringFrame>(parent, frame);
}
// The pointer must address a live VelString, because the result is assigned to it; a missing
// default is not an error.
HRESULT VelRmaParameterStringDialog::GetDefaultValue(void* value) {
    if (!value)
        return E_FAIL;
    VelString text;
    *static_cast<VelString*>(value) = SUCCEEDED(GetDefaultString(text)) ? text : VelString("");
    return S_OK;
}
