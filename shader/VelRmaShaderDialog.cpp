#include "shader/VelRmaShaderDialog.h"

#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_EXTENSION(VelRmaShaderDialog, "VelRmaShader")

VelRmaShaderDialog::VelRmaShaderDialog() {
    VelRmaResetTrace();
}

VelRmaShaderDialog::~VelRmaShaderDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaShaderDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaShaderDialog);
}

// The shader panel arrives with the widget toolkit; until then there is no panel to build.
VelDlgFrame* VelRmaShaderDialog::CreateEditorFrame(VelDialog*) {
    return nullptr;
}

void VelRmaShaderDialog::EditorHook1() {}
void VelRmaShaderDialog::EditorHook2() {}
void VelRmaShaderDialog::EditorHook3() {}
