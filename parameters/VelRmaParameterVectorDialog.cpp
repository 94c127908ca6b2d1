/*
 * Gives a three-component vector parameter its editor frame, a default read from blank-separated
 * text, and one range read as for a scalar.
 */
#include "parameters/VelRmaParameterVectorDialog.h"

#include "parameters/VelRmaParameterVectorFrame.h"

#include "module/VelRmaTrace.h"
#include "parameters/VelRmaParameterText.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterVectorDialog, "VelRmaVector")

VelRmaParameterVectorDialog::VelRmaParameterVectorDialog() {
    VelRmaResetTrace();
}

VelRmaParameterVectorDialog::~VelRmaParameterVectorDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterVectorDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterVectorDialog);
}

HRESULT VelRmaParameterVectorDialog::CreateFrame(VelDialog* parent, VelDlgFrame** frame) {
    return CreateTypedFrame<VelRmaParameterVectorFrame>(parent, frame);
}
HRESULT VelRmaParameterVectorDialog::GetDefaultValue(void* value) {
    if (!value)
        return E_FAIL;
    // The caller must provide room for three floats.
    float* vector = static_cast<float*>(value);
    VelString text;
    if (FAILED(GetDefaultString(text))) {
        vector[0] = vector[1] = vector[2] = 0.0f;
        return S_OK;
    }
    const char* characters = text.CastToCharPtr();
    if (!characters)
        return E_FAIL;
    // Scanning into a local array keeps a failed read from touching the caller's vector. A short
    // text is filled with zeros: "1 2" gives 1, 2, 0.
    float working[3] = {0.0f, 0.0f, 0.0f};
    const HRESULT result = VelRmaScanBlankSeparated(characters, working, 3);
    if (SUCCEEDED(result))
        for (int i = 0; i < 3; ++i)
            vector[i] = working[i];
    return result;
}
// Each output is a single float, not three: there is one range for the whole vector.
HRESULT VelRmaParameterVectorDialog::GetRange(void* min, void* max, void* step) {
    return VelRmaGetScalarRange(*this, min, max, step);
}
