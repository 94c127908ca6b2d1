/*
 * Supplies the colour slider frame and reads a colour default into four floats, red, green, blue
 * and alpha, so the caller's buffer must hold all four.
 */
#include "parameters/VelRmaParameterColorDialog.h"

#include "parameters/VelRmaParameterColorFrame.h"

#include "module/VelRmaTrace.h"
#include "parameters/VelRmaParameterText.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterColorDialog, "VelRmaColor")

VelRmaParameterColorDialog::VelRmaParameterColorDialog() {
    VelRmaResetTrace();
}

VelRmaParameterColorDialog::~VelRmaParameterColorDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterColorDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterColorDialog);
}

HRESULT VelRmaParameterColorDialog::CreateFrame(VelDialog* parent, VelDlgFrame** frame) {
    return CreateTypedFrame<VelRmaParameterColorFrame>(parent, frame);
}
HRESULT VelRmaParameterColorDialog::GetDefaultValue(void* value) {
    if (!value)
        return E_FAIL;
    float* color = static_cast<float*>(value);
    VelString text;
    // Without default text the colour is opaque black (0 0 0 1) and the call succeeds.
    if (FAILED(GetDefaultString(text))) {
        color[0] = color[1] = color[2] = 0.0f;
        color[3] = 1.0f;
        return S_OK;
    }
    const char* characters = text.CastToCharPtr();
    if (!characters)
        return E_FAIL;
    // The scan fills a local array first, so a text that fails to scan leaves the caller's four
    // floats as they were.
    float working[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const HRESULT result = VelRmaScanBlankSeparated(characters, working, 4);
    if (SUCCEEDED(result))
        for (int i = 0; i < 4; ++i)
            color[i] = working[i];
    return result;
}
