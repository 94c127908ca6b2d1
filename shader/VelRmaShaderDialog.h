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

    /// A new VelRmaShaderFrame "shaderFrame" of the extended shader under `parent`, or null
    /// without parent or shader. When the parent's father is a frame (IsAKindOf("VelDlgFrame"))
    /// it is titled with the display names of the shader's chain of shader ancestors and of the
    /// shader, outermost first, joined by " - ". A shader whose rendering properties may not
    /// change gets an insensitive frame.
    VelDlgFrame* CreateEditorFrame(VelDialog* parent);
    /// Hooks of the material editor; this editor needs none of them.
    void EditorHook1();
    void EditorHook2();
    void EditorHook3();
};
