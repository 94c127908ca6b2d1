#include "shader/VelRmaShaderDialog.h"

#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/model/VelIAlias.h"
#include "host/model/VelIRmaShader.h"
#include "host/model/VelISpecObject.h"
#include "host/model/VelRmaModelFunctions.h"
#include "module/VelRmaReference.h"
#include "module/VelRmaTrace.h"
#include "shader/VelRmaShaderFrame.h"

#include <vector>

VELRMA_IMPLEMENT_EXTENSION(VelRmaShaderDialog, "VelRmaShader")

namespace {

// The display names of `shader` and of its shader ancestors, outermost first, joined by " - ".
// The climb passes fathers that are not shaders and stops at the first one that is no object
// of the model tree (VelISpecObject).
VelUnicodeString ShaderChainTitle(VelIRmaShader* shader, const VelISpecObject_var& node) {
    std::vector<VelString> names;
    VelIAlias_var alias(shader);
    if (alias)
        names.push_back(alias->GetAlias());
    VelISpecObject_var current = node;
    while (current) {
        VelRmaReference<VelBaseUnknown> father(current->GetFather());
        if (!father)
            break;
        VelIRmaShader_var fatherShader(father.Get());
        VelIAlias_var fatherAlias(father.Get());
        if (fatherShader && fatherAlias)
            names.push_back(fatherAlias->GetAlias());
        current = father.Get();
    }
    VelString title("");
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (name != names.rbegin())
            title += " - ";
        title += *name;
    }
    return VelUnicodeString(title);
}

} // namespace

VelRmaShaderDialog::VelRmaShaderDialog() {
    VelRmaResetTrace();
}

VelRmaShaderDialog::~VelRmaShaderDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaShaderDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaShaderDialog);
}

VelDlgFrame* VelRmaShaderDialog::CreateEditorFrame(VelDialog* parent) {
    if (!parent)
        return nullptr;
    VelIRmaShader* shader = nullptr;
    QueryInterface(VelIRmaShader::ClassId(), reinterpret_cast<void**>(&shader));
    VelRmaReference<VelIRmaShader> shaderReference(shader);
    if (!shader)
        return nullptr;
    auto* frame = new VelRmaShaderFrame(shader, parent, "shaderFrame", 0xc0000);
    if (!frame)
        return nullptr;

    // The frame around the parent shows which shader of which chain is edited.
    VelCommand* father = parent->GetFather();
    if (father && father->IsAKindOf("VelDlgFrame")) {
        VelISpecObject_var node(shader);
        auto* titled = dynamic_cast<VelDialog*>(father);
        if (node && titled)
            titled->SetTitle(ShaderChainTitle(shader, node));
    }

    if (!CanRenderingPropBeModified(shader))
        frame->SetSensitivity(VelDlgInsensitive);
    return frame;
}

void VelRmaShaderDialog::EditorHook1() {}
void VelRmaShaderDialog::EditorHook2() {}
void VelRmaShaderDialog::EditorHook3() {}
