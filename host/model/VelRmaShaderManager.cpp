/*
 * Lists the shader types in one scene's library, makes shaders from them and passes material
 * editors to a service the host supplies. One file-level pointer holds the installed manager, and
 * a manager that dies clears it only if the pointer is still its own. CreateShader first checks
 * that the handle leads to a document of its scene, then lets the scene build the shader, and only
 * then records it and takes the caller's reference.
 */
#include "host/model/VelRmaShaderManager.h"

#include "host/model/VelIRmaShader.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/model/VelRmaShaderTypeLibrary.h"

namespace {
VelRmaShaderManager* InstalledManager = nullptr;
} // namespace

VelRmaShaderManager::VelRmaShaderManager(VelRmaScene& scene) : Scene(scene) {}

VelRmaShaderManager::~VelRmaShaderManager() {
    if (InstalledManager == this)
        InstalledManager = nullptr;
}

VelRmaShaderManager* VelRmaShaderManager::GetManager() {
    return InstalledManager;
}

void VelRmaShaderManager::Install(VelRmaShaderManager* manager) {
    InstalledManager = manager;
}

// Both lists are appended to without being cleared, so entries already in them stay in front.
HRESULT VelRmaShaderManager::ListShaderTypes(int kind, const VelString& parameterType,
                                             VelListValVelString& names,
                                             VelListValVelUnicodeString& labels) {
    if (kind != ListAllTypes && kind != ListTypesFeeding)
        return E_INVALIDARG;
    for (const VelRmaShaderType& type : Scene.GetShaderTypeLibrary().GetTypes()) {
        // With parameter type "VelRmaColor", a type yielding "VelRmaVector" is skipped, while one
        // with an empty output type is listed.
        if (kind == ListTypesFeeding &&
            !VelRmaShaderTypeLibrary::CanFeed(type.OutputType, parameterType.Str()))
            continue;
        names.Append(VelString(type.Name));
        labels.Append(VelUnicodeString(type.Label));
    }
    return S_OK;
}

HRESULT VelRmaShaderManager::CreateShader(const VelBaseUnknown_var& container,
                                          const VelString& typeName, VelIRmaShader*& shader) {
    shader = nullptr;
    // A handle on another kind of model object makes the cast null, and the scene test then stops
    // documents of other scenes.
    auto* document = dynamic_cast<VelRmaDocument*>(VelRmaModelObject::FromObject(container.Get()));
    if (!document || document->GetScene() != &Scene)
        return E_FAIL;
    VelRmaShaderObject* made = Scene.AddShaderOfType(typeName, document);
    if (!made)
        return E_FAIL;
    Scene.Created.push_back(made);
    made->AddRef();
    shader = made;
    return S_OK;
}

HRESULT VelRmaShaderManager::EditShader(const VelHandle<VelIMaterialEditorDialog>& editor) {
    if (!EditorService || !editor.Get())
        return E_FAIL;
    return EditorService->OpenEditor(editor);
}
