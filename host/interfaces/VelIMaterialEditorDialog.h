// VelIMaterialEditorDialog: the material editor's entry on a shader: builds the panel that edits
// the shader inside a parent widget given by the host's editor window.
#pragma once

#include "host/HostExport.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelHandle.h"
#include "host/objects/VelMetaClass.h"

class VelDialog;
class VelDlgFrame;

extern VEL_HOST_API const IID IID_VelIMaterialEditorDialog;

class VEL_HOST_API VelIMaterialEditorDialog : public VelBaseUnknown {
public:
    /// The new editor panel, a child of `parent`, or null when none could be built.
    virtual VelDlgFrame* CreateEditorFrame(VelDialog* parent) = 0;
    virtual void EditorHook1() = 0;
    virtual void EditorHook2() = 0;
    virtual void EditorHook3() = 0;

    static VelMetaClass* MetaObject();
    static const IID& ClassId() { return IID_VelIMaterialEditorDialog; }
};

typedef VelHandle<VelIMaterialEditorDialog> VelIMaterialEditorDialog_var;
