/*
 * Gives a scalar parameter its editor frame, its default and its range through untyped pointers
 * that must address floats, with default and range both passed through the dialog's unit factor.
 */
#include "parameters/VelRmaParameterScalarDialog.h"

#include "parameters/VelRmaParameterScalarFrame.h"

#include "host/model/VelRmaModelFunctions.h"
#include "module/VelRmaTrace.h"
#include "parameters/VelRmaParameterText.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterScalarDialog, "VelRmaScalar")

VelRmaParameterScalarDialog::VelRmaParameterScalarDialog() {
    VelRmaResetTrace();
}

VelRmaParameterScalarDialog::~VelRmaParameterScalarDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterScalarDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterScalarDialog);
}

HRESULT VelRmaParameterScalarDialog::CreateFrame(VelDialog* parent, VelDlgFrame** frame) {
    return CreateTypedFrame<VelRmaParameterScalarFrame>(parent, frame);
}
HRESULT VelRmaParameterScalarDialog::GetDefaultValue(void* value) {
    if (!value)
        return E_FAIL;
    VelString text;
    // Having no default text counts as zero and succeeds, whereas a text that does not scan fails
    // and leaves the caller's value unwritten.
    if (FAILED(GetDefaultString(text))) {
        *static_cast<float*>(value) = 0.0f;
        return S_OK;
    }
    const char* characters = text.CastToCharPtr();
    if (!characters)
        return E_FAIL;
    float read = 0.0f;
    if (!SScanScalar(characters, &read))
        return E_FAIL;
    // Applied only after a successful scan; the zero above needs no conversion.
    ApplyUnitFactor(read);
    *static_cast<float*>(value) = read;
    return S_OK;
}
HRESULT VelRmaParameterScalarDialog::GetRange(void* min, void* max, void* step) {
    return VelRmaGetScalarRange(*this, min, max, step);
}
