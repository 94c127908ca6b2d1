// velrma-embed: the smallest host of the VelRmaManagerView module, written as the walkthrough
// of docs/embedding.md: each step below is one section of that page, with the headers it needs
// (a test keeps the page and this file the same).
//
//   velrma-embed [MODULE]
//
// It loads the module from disk, puts its catalogs on the search path, builds a material model
// with one shader, asks the object modeler for the shader's material editor, lets the editor
// build its panel in a window of the host, types one value into the panel as a person would,
// and releases everything. It prints each step and ends with the count of objects still alive,
// which must be zero; any failure prints "velrma-embed: ..." and exits with status 1.
#include <iostream>
#include <string>

namespace {
int Fail(const std::string& message) {
    std::cerr << "velrma-embed: " << message << "\n";
    return 1;
}
} // namespace

// 1. Load the module.
#include "host/objects/VelModuleLoader.h"

namespace {
const VelLoadedModule* LoadModule(const std::string& path) {
    const VelModuleLoadResult loaded = VelModuleLoader::Load(path);
    if (!loaded) {
        Fail(loaded.Message);
        return nullptr;
    }
    std::cout << "1. loaded " << loaded.Module->Path << "\n";
    return loaded.Module;
}
} // namespace

// 2. Make its catalogs findable.
#include "host/system/VelCatalogStore.h"

#include <filesystem>

namespace {
void FindCatalogs(const VelLoadedModule& module) {
    const std::filesystem::path catalogs =
        std::filesystem::u8path(module.Path).parent_path() / "catalogs";
    VelCatalogStore::Get().SetSearchPath({catalogs.u8string()});
    std::cout << "2. catalogs from " << catalogs.u8string() << "\n";
}
} // namespace

// 3. Provide the model and the shader manager.
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderManager.h"
#include "host/model/VelRmaShaderObject.h"

namespace {
// A document, a material and a shader with one scalar parameter, in `scene`.
VelRmaShaderObject* BuildModel(VelRmaScene& scene) {
    VelRmaDocument* document = scene.AddDocument("Document");
    VelRmaMaterial* material = scene.AddMaterial(document, "Glass");
    VelRmaShaderObject* shader = scene.AddShader(material->GetContainerObject(), "Surface", "", "");
    VelRmaParameterObject* roughness =
        scene.AddParameter(shader, "roughness", "VelRmaScalar", "Roughness");
    roughness->SetScalar(0.25f);
    std::cout << "3. model: shader " << shader->GetObjectName().CastToCharPtr() << ", roughness "
              << roughness->GetScalar() << "\n";
    return shader;
}
} // namespace

// 4. Ask for the editor through the object modeler.
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/objects/VelHandle.h"

namespace {
VelIMaterialEditorDialog_var EditorOf(VelRmaShaderObject* shader) {
    VelBaseUnknown* object = shader;
    VelIMaterialEditorDialog_var editor(object);
    if (!editor)
        Fail("the shader has no material editor: " +
             VelEmptyHandleReason("VelIMaterialEditorDialog"));
    else
        std::cout << "4. material editor: " << editor->IsA() << "\n";
    return editor;
}
} // namespace

// 5. Give it a place in a window.
#include "host/dialog/VelDialogDump.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelDlgWindow.h"

namespace {
// A shown host window whose frame "editorFrame" holds the editor's panel; null when the
// editor built none.
VelDlgWindow* ShowPanel(VelIMaterialEditorDialog* editor) {
    auto* window = new VelDlgWindow(nullptr, "hostWindow", 0);
    auto* frame = new VelDlgFrame(window, "editorFrame", 0);
    VelDlgFrame* panel = editor->CreateEditorFrame(frame);
    if (!panel) {
        delete window;
        Fail("the editor built no panel");
        return nullptr;
    }
    window->SetVisibility(2);
    std::cout << "5. panel:\n" << VelDialogDump::Text(panel);
    return window;
}
} // namespace

// 6. Let people use it.
#include "host/dialog/VelUserInput.h"

namespace {
bool TypeRoughness(VelDlgWindow* window, double value) {
    const VelUserInputResult typed = VelUserInput::TypeSpinnerValue(
        window, "editorFrame/shaderFrame/frame/scalarSpinner", value);
    if (!typed)
        Fail("typing into the spinner failed: " + typed.Message);
    return bool(typed);
}
} // namespace

// 7. Release.
#include "host/dialog/VelDialogEvents.h"
#include "host/objects/VelObjectLedger.h"

namespace {
// Steps 3 to 6 on a model that lives as long as this call, then the release of all of it.
int EditOneShader() {
    VelRmaScene scene;
    VelRmaShaderObject* shader = BuildModel(scene);
    VelRmaShaderManager manager(scene);
    VelRmaShaderManager::Install(&manager);
    int status = 1;
    {
        VelIMaterialEditorDialog_var editor = EditorOf(shader);
        VelDlgWindow* window = editor ? ShowPanel(editor) : nullptr;
        if (window) {
            if (TypeRoughness(window, 0.75))
                status = 0;
            std::cout << "6. roughness after typing 0.75: "
                      << shader->FindParameter("roughness")->GetScalar() << "\n";
            // The window takes its frames and the panel with it.
            delete window;
            VelDialogEvents::FlushDelayedDestructions();
        }
    } // The handle releases the editor here.
    VelRmaShaderManager::Install(nullptr);
    return status;
}

int CheckNothingAlive() {
    const std::size_t alive = VelObjectLedger::LiveCount();
    std::cout << "7. objects alive: " << alive << "\n";
    if (alive == 0)
        return 0;
    for (const auto& [className, count] : VelObjectLedger::LiveByClass())
        std::cerr << "  " << className << ": " << count << "\n";
    return Fail("objects were left alive");
}
} // namespace

int main(int argc, char** argv) {
    const VelLoadedModule* module = LoadModule(argc > 1 ? argv[1] : VEL_EMBED_MODULE);
    if (!module)
        return 1;
    FindCatalogs(*module);
    const int status = EditOneShader();
    return CheckNothingAlive() != 0 ? 1 : status;
}
