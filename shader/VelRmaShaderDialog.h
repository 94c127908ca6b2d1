// VelRmaShaderDialog: the material editor's extension of shaders (late type "VelRmaShader"). It
// builds the panel that edits a shader inside the parent that the host's editor window gives.
#pragma once

#include "host/objects/VelBaseUnknown.h"
#include "module/VelRmaClass.h"

class VelDialog;
class VelDlgFrame;

class VelRmaShaderDialog : public VelBaseUnknown {
public:
    VelRmaShaderDialog();
    ~VelRmaShaderDialog() override;
    VELRMA_DECLARE_CLASS

    VelDlgFrame* CreateEditorFrame(VelDialog* parent);
    /// Hooks of the material editor; this editor needs none of them.
    void EditorHook1();
    void EditorHook2();
    void EditorHook3();
};
