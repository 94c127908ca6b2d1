// The shader editor as a host reaches it: a model scene with a shader manager, the editor
// windows as the manager's editor service, the module's catalogs, and helpers that open a
// shader's editor through the object modeler and find the panel's widgets.
#pragma once

#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDialogDump.h"
#include "host/dialog/VelDialogPath.h"
#include "host/dialog/VelUserInput.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderManager.h"
#include "host/model/VelRmaShaderObject.h"
#include "tests/module/ModuleFixture.h"
#include "tests/support/TempCatalogs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

/// The path of the panel of an editor window, and of the connection dialog in it.
inline const std::string PanelPath = "editor/editorFrame/shaderFrame";
inline const std::string DialogPath = PanelPath + "/connectionDialog";

class ShaderEditorTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Catalogs = std::make_unique<TempCatalogs>();
        Catalogs->Messages("VelRmaShaderFrame",
                           "connect = \"Connect...\"\ndisconnect = \"Disconnect\"\n"
                           "edit = \"Edit\"\n");
        Catalogs->Messages("VelRmaConnectionDialog",
                           "NewLabel = \"(new)\"\nConnectLabel = \"Connect \"\n"
                           "StaleChoice = \"No longer possible\"\n");
        MakeScene();
    }
    void TearDown() override {
        DropScene();
        Catalogs.reset();
        ModuleTest::TearDown();
    }

    /// A fresh scene with a document "Doc", a material "Mat", a manager and editor windows.
    void MakeScene() {
        Scene = std::make_unique<VelRmaScene>();
        Document = Scene->AddDocument("Doc");
        Material = Scene->AddMaterial(Document, "Mat");
        Container = Material->GetContainerObject();
        Manager = std::make_unique<VelRmaShaderManager>(*Scene);
        VelRmaShaderManager::Install(Manager.get());
        Windows = std::make_unique<VelRmaEditorWindows>(Manager.get());
    }
    /// Closes every editor, checks that only the model holds model objects, and drops it all.
    void DropScene() {
        if (!Scene)
            return;
        Windows.reset();
        ExpectOnlyModelReferences();
        Manager.reset();
        Scene.reset();
    }

    /// Adds a shader type to the library (catalog: the type's name).
    void AddType(const char* name, const char* label, const char* outputType) {
        ASSERT_TRUE(Scene->GetShaderTypeLibrary().Add({name, label, outputType, name, {}}));
    }
    /// A shader of the material's container (catalog: its name).
    VelRmaShaderObject* AddShader(const char* name, const char* outputType = "") {
        return Scene->AddShader(Container, name, name, outputType);
    }
    VelRmaParameterObject* AddParameter(VelRmaShaderObject* shader, const char* name,
                                        const char* type, const char* displayName = "") {
        return Scene->AddParameter(shader, name, type, displayName);
    }
    void Connect(VelRmaParameterObject* parameter, VelRmaShaderObject* shader) {
        ASSERT_EQ(S_OK, Scene->Connect(parameter, shader));
    }

    /// The shader's VelIMaterialEditorDialog, as the host asks for it.
    static VelIMaterialEditorDialog_var EditorOf(VelRmaShaderObject* shader) {
        VelBaseUnknown* object = shader;
        return VelIMaterialEditorDialog_var(object);
    }
    /// Opens the editor of `shader` as the host does (EditShader with the shader's
    /// VelIMaterialEditorDialog); the new window, or null.
    VelRmaEditorWindow* Open(VelRmaShaderObject* shader) {
        VelIMaterialEditorDialog_var editor = EditorOf(shader);
        const int before = Windows->GetWindowCount();
        if (Manager->EditShader(editor) != S_OK || Windows->GetWindowCount() != before + 1)
            return nullptr;
        return Windows->GetLastWindow();
    }

    /// The widget at `path` under the panel of `window` ("" is the panel), or null.
    static VelDialog* Panel(VelDialog* window, const std::string& path = "") {
        return VelDialogPath::Find(window, path.empty() ? PanelPath : PanelPath + "/" + path);
    }
    template <class Widget> static Widget* PanelAs(VelDialog* window, const std::string& path) {
        return dynamic_cast<Widget*>(Panel(window, path));
    }

    /// The reference count every model object should have when nobody but the model holds it:
    /// the scene's, plus the material's on its container, the container's on its shaders, the
    /// shader's on its parameters and each connected parameter's on its shader.
    void ExpectOnlyModelReferences() const {
        std::map<const VelBaseUnknown*, long> expected;
        for (VelRmaDocument* document : Scene->GetDocuments())
            expected[document] = 1;
        for (VelRmaMaterial* material : Scene->GetMaterials()) {
            expected[material] = 1;
            expected[material->GetContainerObject()] = 2;
        }
        for (VelRmaShaderObject* shader : Scene->GetShaders())
            expected[shader] = 1 + static_cast<long>(shader->GetPointingObjects().size());
        for (VelRmaMaterial* material : Scene->GetMaterials())
            for (VelRmaShaderObject* shader : material->GetContainerObject()->GetShaderObjects())
                ++expected[shader];
        for (VelRmaParameterObject* parameter : Scene->GetParameters())
            expected[parameter] = 2;
        for (const auto& [object, count] : expected)
            EXPECT_EQ(count, object->GetRefCount()) << Name(object);
    }

    static std::string Name(const VelBaseUnknown* object) {
        auto* model = VelRmaModelObject::FromObject(const_cast<VelBaseUnknown*>(object));
        return model ? model->GetDisplayName().Str() : "?";
    }

    std::unique_ptr<TempCatalogs> Catalogs;
    std::unique_ptr<VelRmaScene> Scene;
    VelRmaDocument* Document = nullptr;
    VelRmaMaterial* Material = nullptr;
    VelRmaShaderContainer* Container = nullptr;
    std::unique_ptr<VelRmaShaderManager> Manager;
    std::unique_ptr<VelRmaEditorWindows> Windows;
};

/// Display text of a widget's title or help ("<null>" for the null text).
inline std::string Text(const VelUnicodeString& text) {
    return text.IsNull() ? "<null>" : text.ConvertToUTF8();
}

/// Fails the test with the refusal's message when a user action is refused.
#define EXPECT_DONE(action)                                                                        \
    do {                                                                                           \
        const VelUserInputResult result_ = (action);                                               \
        EXPECT_TRUE(result_.IsDone()) << result_.Message;                                          \
    } while (0)
#define ASSERT_DONE(action)                                                                        \
    do {                                                                                           \
        const VelUserInputResult result_ = (action);                                               \
        ASSERT_TRUE(result_.IsDone()) << result_.Message;                                          \
    } while (0)
