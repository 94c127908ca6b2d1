/*
 * Fits the base's catalog and frame helpers to booleans: CreateFrame names the frame type for
 * CreateTypedFrame, and GetDefaultValue reduces the text from GetDefaultString to one byte.
 */
#include "parameters/VelRmaParameterBooleanDialog.h"

#include "parameters/VelRmaParameterBooleanFrame.h"

#include "module/VelRmaTrace.h"
#include "parameters/VelRmaParameterText.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterBooleanDialog, "VelRmaBoolean")

VelRmaParameterBooleanDialog::VelRmaParameterBooleanDialog() {
    VelRmaResetTrace();
}

VelRmaParameterBooleanDialog::~VelRmaParameterBooleanDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterBooleanDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterBooleanDialog);
}

HRESULT VelRmaParameterBooleanDialog::CreateFrame(VelDialog* parent, VelDlgFrame** frame) {
    return CreateTypedFrame<VelRmaParameterBooleanFrame>(parent, frame);
}
HRESULT VelRmaParameterBooleanDialog::GetDefaultValue(void* value) {
    if (!value)
        return E_FAIL;
    VelString text;
    // A parameter without default text starts as true and the call still succeeds, so the result
    // alone does not show whether a default was written.
    if (FAILED(GetDefaultString(text))) {
        *static_cast<unsigned char*>(value) = 1;
        return S_OK;
    }
    const char* characters = text.CastToCharPtr();
    if (!characters)
        return E_FAIL;
    // Only the first character counts: "True", "t1" and "1.5" are true; "no" and "on" are false.
    const char first = characters[0];
    *static_cast<unsigned char*>(value) = first == 'T' || first == 't' || first == '1' ? 1 : 0;
    return S_OK;
}
