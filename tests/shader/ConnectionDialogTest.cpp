// The connection dialog, opened from a shader panel as a person opens it: the shaders it
// offers, how its lines read, what each line does on OK, and its searches through models whose
// connections share shaders or form cycles.
#include "host/dialog/VelDlgDialog.h"
#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgSelectorList.h"
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelIRmaShaderSupport.h"
#include "host/objects/VelMetaClass.h"
#include "tests/shader/ShaderEditorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class ConnectionDialog : public ShaderEditorTest {
protected:
    void SetUp() override {
        ShaderEditorTest::SetUp();
        AddTypes();
    }
    void AddTypes() {
        AddType("Noise", "Noise", "VelRmaVector");
        AddType("Marble", "Marble", "VelRmaColor");
    }
    void Rebuild() {
        DropScene();
        MakeScene();
        AddTypes();
    }

    /// Opens the editor of `shader` and, from its row at `position`, the connection dialog (the
    /// connect item, which opens it for connected rows too).
    VelDlgDialog* OpenDialog(VelRmaShaderObject* shader, int position = 1) {
        Window = Open(shader);
        if (!Window)
            return nullptr;
        const std::string row = std::to_string(position);
        const VelUserInputResult opened =
            VelUserInput::ActivateMenuItem(Window, PanelPath + "/parameterButton" + row +
                                                       "/connectionMenu" + row + "/connectItem");
        EXPECT_TRUE(opened.IsDone()) << opened.Message;
        return PanelAs<VelDlgDialog>(Window, "connectionDialog");
    }
    VelDlgSelectorList* Selector() const {
        return PanelAs<VelDlgSelectorList>(Window, "connectionDialog/shaderSelector");
    }
    Lines SelectorLines() const {
        Lines lines;
        if (VelDlgSelectorList* selector = Selector())
            for (const VelDlgLine& line : selector->GetLines())
                lines.push_back(line.Text.ConvertToUTF8());
        return lines;
    }
    VelUserInputResult Choose(int line) {
        VelUserInputResult chosen =
            VelUserInput::SelectListLines(Window, DialogPath + "/shaderSelector", {line});
        if (!chosen)
            return chosen;
        return VelUserInput::PressOK(Window, DialogPath);
    }

    VelRmaEditorWindow* Window = nullptr;
};

} // namespace

TEST_F(ConnectionDialog, OffersTheSharableShadersWhoseTypeFits) {
    struct FilterCase {
        const char* ParameterType;
        Lines Expected;
    } cases[] = {
        // A vector feeds a shader-valued parameter; an empty type feeds everything.
        {"VelRmaVoid",
         {"Noise (new)", "Vector (User:b)", "Void (User:d)", "Anything (User:e)",
          "Below (Top:other)"}},
        {"VelRmaColor",
         {"Marble (new)", "Colour (User:c)", "Anything (User:e)", "Below (Top:other)"}},
        {"VelRmaVector",
         {"Noise (new)", "Vector (User:b)", "Anything (User:e)", "Below (Top:other)"}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.ParameterType);
        Rebuild();
        VelRmaShaderObject* top = AddShader("Top");
        VelRmaParameterObject* input = AddParameter(top, "input", c.ParameterType);
        VelRmaParameterObject* other = AddParameter(top, "other", "VelRmaVoid");
        VelRmaShaderObject* user = AddShader("User");
        auto used = [&](const char* name, const char* type, const char* by) {
            VelRmaShaderObject* shader = AddShader(name, type);
            Connect(AddParameter(user, by, "VelRmaVoid"), shader);
            return shader;
        };
        // Above reaches Top, so connecting Top's input to it would close a cycle.
        Connect(AddParameter(used("Above", "", "a"), "feed", "VelRmaVoid"), top);
        used("Vector", "VelRmaVector", "b");
        used("Colour", "VelRmaColor", "c");
        used("Void", "VelRmaVoid", "d");
        used("Anything", "", "e");
        AddShader("Unused");
        Connect(input, AddShader("SelfOnly"));
        // Reached from Top: no cycle, connections only count downwards.
        Connect(other, AddShader("Below"));

        ASSERT_TRUE(OpenDialog(top));
        EXPECT_EQ(c.Expected, SelectorLines());
    }
}

TEST_F(ConnectionDialog, LinesNameEveryOtherParameterUsingTheShader) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaParameterObject* input = AddParameter(top, "input", "VelRmaVoid", "Input");
    VelRmaShaderObject* wood = AddShader("Wood");
    wood->SetDisplayName("Oak wood");
    VelRmaShaderObject* glossy = AddShader("Glossy");
    VelRmaShaderObject* matte = AddShader("Matte");
    Connect(AddParameter(glossy, "diffuse", "VelRmaVoid", "Diffuse"), wood);
    Connect(input, wood);
    Connect(AddParameter(matte, "bump", "VelRmaVoid"), wood);
    Connect(AddParameter(matte, "grain", "VelRmaVoid"), wood);
    // Owned by no shader: the parameter is named without owner.
    VelRmaShaderObject* loose = Scene->AddShader(nullptr, "Loose", "Loose", "", Document);
    Connect(AddParameter(loose, "detail", "VelRmaVoid"), glossy);

    VelDlgDialog* dialog = OpenDialog(top);
    ASSERT_TRUE(dialog);
    EXPECT_EQ((Lines{"Noise (new)", "Oak wood (Glossy:Diffuse, Matte:bump, Matte:grain)",
                     "Glossy (Loose:detail)"}),
              SelectorLines());
    EXPECT_EQ("Connect Input", Text(dialog->GetTitle()));
}

TEST_F(ConnectionDialog, DialogWidgetsAndClasses) {
    VelRmaShaderObject* top = AddShader("Top");
    AddParameter(top, "input", "VelRmaVoid");
    Connect(AddParameter(AddShader("User"), "u", "VelRmaVoid"), AddShader("Used"));
    VelDlgDialog* dialog = OpenDialog(top);
    ASSERT_TRUE(dialog);
    VelDlgSelectorList* selector = Selector();
    ASSERT_TRUE(selector);
    EXPECT_EQ(0x2240200u, dialog->GetStyle());
    EXPECT_EQ(VelDlgShown, dialog->GetVisibility());
    EXPECT_EQ(0u, selector->GetStyle());
    EXPECT_EQ(20, selector->GetVisibleTextWidth());
    EXPECT_EQ((std::vector<VelDialog*>{selector}), dialog->GetAttachedChildren());
    ASSERT_EQ(2, selector->GetLineCount());
    for (const VelDlgLine& line : selector->GetLines()) {
        EXPECT_EQ(-1, line.Position);
        EXPECT_EQ(0x40, line.Flags);
    }
    EXPECT_EQ((std::vector<int>{0}), selector->GetSelectedLines());
    EXPECT_EQ(VelDlgSensitive, dialog->GetOKSensitivity());

    // Its own resource file comes first, then the toolkit's chain.
    EXPECT_EQ("VelRmaConnectionDialog", dialog->GetResourceFilename(-1).Str());
    EXPECT_EQ("VelRmaConnectionDialog", dialog->GetResourceFilename(0).Str());
    EXPECT_EQ("VelDlgDialog", dialog->GetResourceFilename(1).Str());
    EXPECT_EQ("VelDlgWindow", dialog->GetResourceFilename(2).Str());

    // The dialog's metaclass names VelBaseUnknown as base, whatever its C++ base.
    EXPECT_STREQ("VelRmaConnectionDialog", dialog->IsA());
    EXPECT_FALSE(dialog->IsAKindOf("VelDlgDialog"));
    EXPECT_TRUE(dialog->IsAKindOf("VelBaseUnknown"));
    struct MetaCase {
        VelMetaClass* Meta;
        const char* Name;
        ENUMTypeOfClass Kind;
        const char* Base;
        const char* LateType;
    } cases[] = {
        {dialog->GetMetaObject(), "VelRmaConnectionDialog", TypeOfClass_Implementation,
         "VelBaseUnknown", "VelNull"},
        {Panel(Window)->GetMetaObject(), "VelRmaShaderFrame", TypeOfClass_Implementation,
         "VelDlgFrame", "VelNull"},
        // The window's editor is the adapter; its metaclass keeps the extension class's.
        {Window->GetEditor()->GetMetaObject()->GetImplementation(), "VelRmaShaderDialog",
         TypeOfClass_CodeExtension, "VelBaseUnknown", "VelRmaShader"},
    };
    for (const MetaCase& c : cases) {
        SCOPED_TRACE(c.Name);
        VelMetaClass* meta = c.Meta;
        ASSERT_TRUE(meta);
        EXPECT_EQ(meta, VelFindMetaObject(c.Name));
        EXPECT_STREQ(c.Name, meta->GetName());
        EXPECT_EQ(c.Kind, meta->GetTypeOfClass());
        ASSERT_TRUE(meta->GetBase());
        EXPECT_STREQ(c.Base, meta->GetBase()->GetName());
        EXPECT_STREQ(c.LateType, meta->GetLateType());
        EXPECT_STREQ("RenderingMaterialUI", meta->GetFramework());
    }
}

TEST_F(ConnectionDialog, EachLineConnectsWhatItShows) {
    AddType("Grain", "Grain", "VelRmaVector");
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaParameterObject* input = AddParameter(top, "input", "VelRmaVoid");
    VelRmaShaderObject* user = AddShader("User");
    VelRmaShaderObject* existing[] = {AddShader("A"), AddShader("B"), AddShader("C")};
    for (VelRmaShaderObject* shader : existing)
        Connect(AddParameter(user, shader->GetObjectName().CastToCharPtr(), "VelRmaVoid"), shader);
    const Lines lines = {"Noise (new)", "Grain (new)", "A (User:A)", "B (User:B)", "C (User:C)"};

    struct LineCase {
        int Line;
        const char* Type;          // the type of a new shader, or null
        VelRmaShaderObject* Taken; // the existing shader, or null
    } cases[] = {
        {3, nullptr, existing[1]},
        {1, "Grain", nullptr},
        {4, nullptr, existing[2]},
        {0, "Noise", nullptr},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.Line));
        const std::size_t containerSize = Container->GetShaderObjects().size();
        ASSERT_TRUE(OpenDialog(top));
        EXPECT_EQ(lines, SelectorLines());
        ASSERT_TRUE(Choose(c.Line).IsDone());
        VelRmaShaderObject* connected = input->GetConnectedShaderObject();
        ASSERT_TRUE(connected);
        if (c.Taken) {
            EXPECT_EQ(c.Taken, connected);
            EXPECT_EQ(containerSize, Container->GetShaderObjects().size());
        } else {
            EXPECT_EQ(c.Type, connected->GetLibraryType().Str());
            ASSERT_EQ(containerSize + 1, Container->GetShaderObjects().size());
            EXPECT_EQ(connected, Container->GetShaderObjects().back());
            EXPECT_EQ(Container, connected->GetFatherObject());
            EXPECT_EQ(Document, connected->GetDocumentObject());
        }
        // The connected shader's editor opened in a window of its own.
        EXPECT_TRUE(Windows->GetLastWindow()->Edits(connected));
        EXPECT_FALSE(Panel(Window, "connectionDialog"));
        Windows->CloseAll();
        // A shader used only by this parameter is not offered the next time.
        Connect(input, nullptr);
    }
}

TEST_F(ConnectionDialog, WithoutTypeLinesNothingIsSelectedAndOKWaits) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaParameterObject* input = AddParameter(top, "input", "VelRmaVoid");
    VelRmaShaderObject* used = AddShader("Used");
    Connect(AddParameter(AddShader("User"), "u", "VelRmaVoid"), used);
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);

    // From now on the manager knows no shader type.
    VelRmaScene bare;
    VelRmaShaderManager bareManager(bare);
    bareManager.SetEditorService(Windows.get());
    VelRmaShaderManager::Install(&bareManager);
    Window = window;
    ASSERT_DONE(VelUserInput::PressPushButton(window, PanelPath + "/parameterButton1"));
    auto* dialog = PanelAs<VelDlgDialog>(window, "connectionDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ((Lines{"Used (User:u)"}), SelectorLines());
    EXPECT_TRUE(Selector()->GetSelectedLines().empty());
    EXPECT_EQ(VelDlgInsensitive, dialog->GetOKSensitivity());
    EXPECT_FALSE(VelUserInput::PressOK(window, DialogPath));

    EXPECT_DONE(Choose(0));
    VelRmaShaderManager::Install(Manager.get());
    EXPECT_EQ(used, input->GetConnectedShaderObject());
    EXPECT_EQ(2, Windows->GetWindowCount());
    EXPECT_TRUE(Windows->GetLastWindow()->Edits(used));
}

TEST_F(ConnectionDialog, SharedShadersAreSearchedOnce) {
    // 60 levels of two shaders each, both feeding both shaders of the next level: 2^60 paths
    // from the top, 120 shaders.
    constexpr int Depth = 60;
    VelRmaShaderObject* top = AddShader("Top");
    AddParameter(top, "input", "VelRmaVoid");
    VelRmaShaderObject* user = AddShader("User");
    std::vector<VelRmaShaderObject*> above;
    for (int level = 0; level < Depth; ++level) {
        std::vector<VelRmaShaderObject*> shaders;
        for (const char* side : {"a", "b"}) {
            const std::string name = side + std::to_string(level);
            VelRmaShaderObject* shader = AddShader(name.c_str());
            AddParameter(shader, "left", "VelRmaVoid");
            AddParameter(shader, "right", "VelRmaVoid");
            shaders.push_back(shader);
        }
        for (VelRmaShaderObject* from : above) {
            Connect(from->GetParameterObjects()[0], shaders[0]);
            Connect(from->GetParameterObjects()[1], shaders[1]);
        }
        if (level == 0)
            for (VelRmaShaderObject* shader : shaders)
                Connect(AddParameter(user, shader->GetObjectName().CastToCharPtr(), "VelRmaVoid"),
                        shader);
        above = shaders;
    }
    // The deepest level feeds a leaf whose own input is the one to connect next.
    VelRmaShaderObject* leaf = AddShader("Leaf");
    AddParameter(leaf, "input", "VelRmaVoid");
    Connect(above[0]->GetParameterObjects()[0], leaf);
    Connect(above[1]->GetParameterObjects()[1], leaf);

    // From the top every diamond shader is sharable: none reaches Top's input.
    ASSERT_TRUE(OpenDialog(top));
    const Lines lines = SelectorLines();
    ASSERT_EQ(1u + 2 * Depth + 1, lines.size());
    EXPECT_EQ("a0 (User:a0)", lines[1]);
    EXPECT_EQ("b59 (a58:right, b58:right)", lines[2 * Depth]);
    EXPECT_EQ("Leaf (a59:left, b59:right)", lines.back());
    Windows->CloseAll();

    // Every diamond shader reaches the leaf's input.
    ASSERT_TRUE(OpenDialog(leaf));
    EXPECT_EQ((Lines{"Noise (new)"}), SelectorLines());
}

TEST_F(ConnectionDialog, CyclicConnectionsEndTheSearch) {
    VelRmaShaderObject* top = AddShader("Top");
    AddParameter(top, "input", "VelRmaVoid");
    VelRmaShaderObject* a = AddShader("A");
    VelRmaShaderObject* b = AddShader("B");
    Connect(AddParameter(a, "p", "VelRmaVoid"), b);
    Connect(AddParameter(b, "p", "VelRmaVoid"), a);
    VelRmaShaderObject* self = AddShader("Self");
    Connect(AddParameter(self, "s", "VelRmaVoid"), self);
    // C and D feed each other, and D's input is reached from C.
    VelRmaShaderObject* c = AddShader("C");
    VelRmaShaderObject* d = AddShader("D");
    Connect(AddParameter(c, "q", "VelRmaVoid"), d);
    Connect(AddParameter(d, "r", "VelRmaVoid"), c);
    AddParameter(d, "input", "VelRmaVoid");

    ASSERT_TRUE(OpenDialog(top));
    EXPECT_EQ((Lines{"Noise (new)", "A (B:p)", "B (A:p)", "Self (Self:s)", "C (D:r)", "D (C:q)"}),
              SelectorLines());
    Windows->CloseAll();

    ASSERT_TRUE(OpenDialog(d, 2));
    EXPECT_EQ((Lines{"Noise (new)", "A (B:p)", "B (A:p)", "Self (Self:s)"}), SelectorLines());
}

namespace {

// Connects through the model's interface, as another window or a program does: the change is
// recorded, and the editor service tells open dialogs once it is complete.
HRESULT ConnectAsAnotherWindow(VelRmaParameterObject* parameter, VelRmaShaderObject* shader) {
    return VelIRmaParameter_var(parameter)->SetConnectedShader(VelIRmaShader_var(shader));
}

} // namespace

// The model moves while a person chooses (another window, an undo): an open dialog lists what
// may be connected now, and keeps the person's choice while it is still offered.
TEST_F(ConnectionDialog, OpenDialogsFollowTheModel) {
    VelRmaShaderObject* top = AddShader("Top");
    AddParameter(top, "input", "VelRmaVoid");
    VelRmaShaderObject* user = AddShader("User");
    VelRmaShaderObject* shared = AddShader("Shared");
    VelRmaShaderObject* spare = AddShader("Spare");
    Connect(AddParameter(user, "u", "VelRmaVoid"), shared);
    VelRmaParameterObject* v = AddParameter(user, "v", "VelRmaVoid");
    VelRmaParameterObject* back = AddParameter(shared, "back", "VelRmaVoid");
    ASSERT_TRUE(OpenDialog(top));
    EXPECT_EQ((Lines{"Noise (new)", "Shared (User:u)"}), SelectorLines());
    ASSERT_DONE(VelUserInput::SelectListLines(Window, DialogPath + "/shaderSelector", {1}));

    // A shader that comes into use is offered; the chosen one follows its line.
    ASSERT_EQ(S_OK, ConnectAsAnotherWindow(v, spare));
    EXPECT_EQ((Lines{"Noise (new)", "Shared (User:u)", "Spare (User:v)"}), SelectorLines());
    EXPECT_EQ((std::vector<int>{1}), Selector()->GetSelectedLines());

    // The chosen shader now leads back to Top: it goes, and the first line is chosen instead.
    ASSERT_EQ(S_OK, ConnectAsAnotherWindow(back, top));
    EXPECT_EQ((Lines{"Noise (new)", "Spare (User:v)"}), SelectorLines());
    EXPECT_EQ((std::vector<int>{0}), Selector()->GetSelectedLines());

    // Undone, it comes back.
    ASSERT_EQ(VelRmaStepResult::Done, Scene->GetHistory().Undo());
    EXPECT_EQ((Lines{"Noise (new)", "Shared (User:u)", "Spare (User:v)"}), SelectorLines());
    EXPECT_DONE(Choose(1));
    EXPECT_EQ(shared, top->GetParameterObjects()[0]->GetConnectedShaderObject());
}

// A shader created through one window's dialog is offered in another's; undoing its creation
// takes it out of the material and out of the list.
TEST_F(ConnectionDialog, AShaderUndoneAwayLeavesTheOpenDialogs) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaParameterObject* input = AddParameter(top, "input", "VelRmaVoid");
    VelRmaShaderObject* other = AddShader("Other");
    AddParameter(other, "feed", "VelRmaVoid");
    ASSERT_TRUE(OpenDialog(top));
    VelRmaEditorWindow* first = Window;

    ASSERT_TRUE(OpenDialog(other));
    ASSERT_DONE(Choose(0));
    Window = first;
    EXPECT_EQ((Lines{"Noise (new)", "Noise (Other:feed)"}), SelectorLines());

    ASSERT_EQ(VelRmaStepResult::Done, Scene->GetHistory().Undo());
    EXPECT_EQ((Lines{"Noise (new)"}), SelectorLines());
    // Nothing of the undone shader is connected by OK, and it stays out of the material.
    const std::size_t shaders = Container->GetShaderObjects().size();
    ASSERT_DONE(Choose(0));
    ASSERT_TRUE(input->GetConnectedShaderObject());
    EXPECT_EQ(shaders + 1, Container->GetShaderObjects().size());
}

// A choice that went stale without the dialog hearing of it (the model set up anew under it) is
// refused at OK: the dialog stays, says why, lists what can be chosen now, and nothing changes.
TEST_F(ConnectionDialog, OKOnAStaleChoiceIsRefusedAndChangesNothing) {
    enum Staleness { WouldCloseACycle, UsedByNobodyElse };
    for (const Staleness staleness : {WouldCloseACycle, UsedByNobodyElse}) {
        SCOPED_TRACE(staleness == WouldCloseACycle ? "the shader would now close a cycle"
                                                   : "nobody else uses the shader any more");
        Rebuild();
        VelRmaShaderObject* top = AddShader("Top");
        VelRmaParameterObject* input = AddParameter(top, "input", "VelRmaVoid");
        VelRmaShaderObject* shared = AddShader("Shared");
        VelRmaParameterObject* use = AddParameter(AddShader("User"), "u", "VelRmaVoid");
        Connect(use, shared);
        VelDlgDialog* dialog = OpenDialog(top);
        ASSERT_TRUE(dialog);
        ASSERT_DONE(VelUserInput::SelectListLines(Window, DialogPath + "/shaderSelector", {1}));
        if (staleness == WouldCloseACycle)
            Connect(AddParameter(shared, "back", "VelRmaVoid"), top);
        else
            Connect(use, nullptr);
        const int steps = Scene->GetHistory().GetUndoCount();

        ASSERT_DONE(VelUserInput::PressOK(Window, DialogPath));
        EXPECT_EQ(nullptr, input->GetConnectedShaderObject());
        EXPECT_EQ(steps, Scene->GetHistory().GetUndoCount());
        EXPECT_EQ(1, Windows->GetWindowCount());
        ASSERT_EQ(dialog, PanelAs<VelDlgDialog>(Window, "connectionDialog"));
        EXPECT_NE(VelDlgHidden, dialog->GetVisibility());
        auto* refusal = PanelAs<VelDlgLabel>(Window, "connectionDialog/refusal");
        ASSERT_TRUE(refusal);
        EXPECT_EQ("No longer possible", Text(refusal->GetTitle()));
        EXPECT_EQ((Lines{"Noise (new)"}), SelectorLines());
        EXPECT_EQ((std::vector<int>{0}), Selector()->GetSelectedLines());

        // The person chooses again; the refused OK left nothing in the way.
        ASSERT_DONE(VelUserInput::PressOK(Window, DialogPath));
        ASSERT_TRUE(input->GetConnectedShaderObject());
        EXPECT_EQ("Noise", input->GetConnectedShaderObject()->GetLibraryType().Str());
        Windows->CloseAll();
    }
}

// An editor whose shader an undo takes out of the material closes with it: nothing done there
// could be saved. The redo puts the shader back, not the editor.
TEST_F(ConnectionDialog, TheEditorOfAShaderUndoneAwayCloses) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaParameterObject* input = AddParameter(top, "input", "VelRmaVoid");
    ASSERT_TRUE(OpenDialog(top));
    ASSERT_DONE(Choose(0));
    VelRmaShaderObject* made = input->GetConnectedShaderObject();
    ASSERT_TRUE(made);
    ASSERT_EQ(2, Windows->GetWindowCount());
    ASSERT_TRUE(Windows->GetLastWindow()->Edits(made));

    ASSERT_EQ(VelRmaStepResult::Done, Scene->GetHistory().Undo());
    ASSERT_EQ(1, Windows->GetWindowCount());
    EXPECT_TRUE(Windows->GetLastWindow()->Edits(top));

    ASSERT_EQ(VelRmaStepResult::Done, Scene->GetHistory().Redo());
    EXPECT_EQ(made, input->GetConnectedShaderObject());
    EXPECT_EQ(1, Windows->GetWindowCount());
}
