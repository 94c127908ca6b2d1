// velrma-embed: the smallest host of the VelRmaManagerView module (docs/embedding.md).
//
//   velrma-embed [MODULE]
//
// It loads the module from disk and checks its marker, builds a material model with one shader,
// asks the object modeler for the shader's material editor, lets the editor build its panel in
// a window of the host, types one value into the panel as a person would, and releases
// everything. It prints each step and ends with the count of objects still alive, which must be
// zero; any failure prints "velrma-embed: ..." and exits with status 1.
#include "host/dialog/VelDialogDump.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelDlgWindow.h"
#include "host/dialog/VelUserInput.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderManager.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/objects/VelModuleLoader.h"
#include "host/objects/VelObjectLedger.h"
#include "host/system/VelCatalogStore.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace {

int Fail(const std::string& message) {
    std::cerr << "velrma-embed: " << message << "\n";
    return 1;
}

// Steps 3 to 6, on a model that lives as long as this call.
int EditOneShader() {
    // The model: a document, a material and a shader with one scalar parameter. The shader
    // manager is the host service through which the module lists, creates and edits shaders.
    VelRmaScene scene;
    VelRmaDocument* document = scene.AddDocument("Document");
    VelRmaMaterial* material = scene.AddMaterial(document, "Glass");
    VelRmaShaderObject* shader = scene.AddShader(material->GetContainerObject(), "Surface", "", "");
    VelRmaParameterObject* roughness =
        scene.AddParameter(shader, "roughness", "VelRmaScalar", "Roughness");
    roughness->SetScalar(0.25f);
    VelRmaShaderManager manager(scene);
    VelRmaShaderManager::Install(&manager);

    int status = 0;
    {
        // 3. The material editor of the shader, through the object modeler: the dictionary
        // finds the module's extension for the shader's late type.
        VelBaseUnknown* object = shader;
        VelIMaterialEditorDialog_var editor(object);
        if (!editor)
            return Fail("the shader has no material editor: is the module loaded?");
        std::cout << "3. material editor: " << editor->IsA() << "\n";

        // 4. A host window with a frame, in which the editor builds its panel.
        auto* window = new VelDlgWindow(nullptr, "hostWindow", 0);
        auto* frame = new VelDlgFrame(window, "editorFrame", 0);
        VelDlgFrame* panel = editor->CreateEditorFrame(frame);
        if (!panel) {
            delete window;
            return Fail("the editor built no panel");
        }
        window->SetVisibility(2);
        std::cout << "4. panel:\n" << VelDialogDump::Text(panel);

        // 5. One edit, as a person makes it: a value typed into the parameter's spinner.
        const VelUserInputResult typed = VelUserInput::TypeSpinnerValue(
            window, "editorFrame/shaderFrame/frame/scalarSpinner", 0.75);
        if (!typed)
            status = Fail("typing into the spinner failed: " + typed.Message);
        std::cout << "5. roughness after typing 0.75: " << roughness->GetScalar() << "\n";

        // 6. Release: the window takes its frames and the panel with it; the handle releases
        // the editor when it goes out of scope.
        delete window;
        VelDialogEvents::FlushDelayedDestructions();
    }
    VelRmaShaderManager::Install(nullptr);
    std::cout << "6. released the window, the editor and the model\n";
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const std::string modulePath = argc > 1 ? argv[1] : VEL_EMBED_MODULE;

    // 1. Load the module from disk: its registrations run, and the loader checks its marker.
    const VelModuleLoadResult loaded = VelModuleLoader::Load(modulePath);
    if (!loaded)
        return Fail(loaded.Message);
    std::cout << "1. loaded " << loaded.Module->Path << "\n";

    // 2. The marker, asked again by the host itself: ORVANTEK_ZEB2_INTERNAL_<name> answers 1.
    const std::string markerName = "ORVANTEK_ZEB2_INTERNAL_" + loaded.Module->Name;
    auto marker = reinterpret_cast<int (*)()>(VelModuleLoader::Symbol(*loaded.Module, markerName));
    if (!marker || marker() != 1)
        return Fail(modulePath + " does not answer 1 from " + markerName);
    std::cout << "2. " << markerName << "() = 1\n";
    // The module's panels read their texts from the catalogs beside it.
    const std::filesystem::path catalogs =
        std::filesystem::u8path(modulePath).parent_path() / "catalogs";
    VelCatalogStore::Get().SetSearchPath({catalogs.u8string()});

    const int status = EditOneShader();

    // 7. Nothing the session made is left alive.
    const std::size_t alive = VelObjectLedger::LiveCount();
    std::cout << "7. objects alive: " << alive << "\n";
    if (alive != 0) {
        for (const auto& [className, count] : VelObjectLedger::LiveByClass())
            std::cerr << "  " << className << ": " << count << "\n";
        return Fail("objects were left alive");
    }
    return status;
}
