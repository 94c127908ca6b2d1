// The host's editor windows on their own: what a window is made of, which editors fail to open,
// how windows are listed, found and closed, how a close asked inside a callback waits, and one
// window per component for a host that asks for it.
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDialogPath.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelDlgPushButton.h"
#include "host/dialog/VelUserInput.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderManager.h"
#include "host/objects/VelObjectLedger.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An editor whose panel is a frame "panel" with a button "press"; it titles the parent's father
// with its name, as a shader panel does.
class FakeEditor : public VelIMaterialEditorDialog {
public:
    // Builds gives a proper panel under the given parent. The other three are the ways an editor
    // can fail to give one: a null result, a frame that does not hang under the parent, and an
    // exception.
    enum Kind { Builds, BuildsNothing, BuildsElsewhere, Raises };
    FakeEditor(const char* name, Kind kind = Builds) : Name(name), What(kind) {}

    // Answers the editor interface itself. Other identifiers, and a null out pointer, go to the
    // base class.
    HRESULT QueryInterface(const GUID& iid, void** object) override {
        if (object && iid == IID_VelIMaterialEditorDialog) {
            *object = static_cast<VelIMaterialEditorDialog*>(this);
            // The pointer handed out carries a reference that the caller must release. Without
            // this call, the count of 1 checked in TearDown would not come out.
            AddRef();
            return S_OK;
        }
        return VelBaseUnknown::QueryInterface(iid, object);
    }
    // Notes the parent before choosing an outcome, so Parents also counts the attempts that fail.
    // The parent must not be null on the Builds path, which asks it for its father.
    VelDlgFrame* CreateEditorFrame(VelDialog* parent) override {
        Parents.push_back(parent);
        switch (What) {
        case BuildsNothing:
            return nullptr;
        case BuildsElsewhere:
            // This frame has no father, so no window will destroy it along with its own widgets.
            // Elsewhere keeps the pointer so that the test can delete it.
            Elsewhere = new VelDlgFrame(nullptr, "panel", 0);
            return Elsewhere;
        case Raises:
            throw std::runtime_error("no panel today");
        case Builds:
            break;
        }
        // Titles the frame around the parent, not the parent itself. The cast gives null when
        // there is no such dialog, and the title is then skipped.
        if (auto* father = dynamic_cast<VelDialog*>(parent->GetFather()))
            father->SetTitle(Name.c_str());
        auto* panel = new VelDlgFrame(parent, "panel", 0);
        Button = new VelDlgPushButton(panel, "press", 0);
        // Looked at while the panel is built, so a test must set OnPress before it opens the
        // editor. The callback goes through this object at each press, so the editor must outlive
        // its panel.
        if (OnPress)
            panel->AddAnalyseNotificationCB(
                Button, Button->GetPushBActivateNotification(),
                [this](VelCommand*, VelNotification*, void*) { OnPress(); }, nullptr);
        return panel;
    }
    void EditorHook1() override {}
    void EditorHook2() override {}
    void EditorHook3() override {}

    std::string Name;
    Kind What;
    std::vector<VelDialog*> Parents;
    VelDlgFrame* Elsewhere = nullptr;
    // Belongs to the panel built last. It dangles once that panel's window is destroyed.
    VelDlgPushButton* Button = nullptr;
    std::function<void()> OnPress;
};

// Holds one reference on each editor it makes, and a window service that the tests call directly,
// without a shader manager.
class EditorWindows : public LedgerTest {
protected:
    // The order matters. Open windows hold references to their editors, so the service goes first.
    // Each editor must then be back to the fixture's single reference, which Release gives up
    // before the base class does its own teardown.
    void TearDown() override {
        Windows.reset();
        for (FakeEditor* editor : Editors) {
            EXPECT_EQ(1, editor->GetRefCount()) << editor->Name;
            editor->Release();
        }
        LedgerTest::TearDown();
    }
    // A new editor starts with a count of 1, which the fixture keeps until TearDown. Tests must
    // not release or delete what they get here.
    FakeEditor* Editor(const char* name, FakeEditor::Kind kind = FakeEditor::Builds) {
        Editors.push_back(new FakeEditor(name, kind));
        return Editors.back();
    }
    // The temporary holder is gone when the call ends, so an editor opened once counts 2: the
    // fixture's reference and the window's.
    HRESULT OpenEditor(FakeEditor* editor) {
        return Windows->OpenEditor(VelIMaterialEditorDialog_var(editor));
    }
    // Counts window objects that exist, whatever the service lists. The two numbers differ while a
    // closed window waits to be destroyed.
    static std::size_t LiveWindows() {
        return VelObjectLedger::LiveObjectsOf("VelRmaEditorWindow").size();
    }

    std::unique_ptr<VelRmaEditorWindows> Windows = std::make_unique<VelRmaEditorWindows>();
    std::vector<FakeEditor*> Editors;
};

} // namespace

TEST_F(EditorWindows, AWindowIsAShownRootAroundATitledFrameAroundThePanel) {
    FakeEditor* editor = Editor("Glossy");
    ASSERT_EQ(S_OK, OpenEditor(editor));
    ASSERT_EQ(1, Windows->GetWindowCount());
    VelRmaEditorWindow* window = Windows->GetLastWindow();
    EXPECT_STREQ("VelRmaEditorWindow", window->IsA());
    EXPECT_TRUE(window->IsAKindOf("VelDlgWindow"));
    EXPECT_EQ(nullptr, window->GetParent());
    EXPECT_EQ(VelDlgShown, window->GetVisibility());

    // The panel's parent is the inner frame, whose command father is a frame.
    ASSERT_EQ(1u, editor->Parents.size());
    // The parent recorded by the fake is the frame the window passed to CreateEditorFrame.
    EXPECT_EQ(window->GetInnerFrame(), editor->Parents[0]);
    EXPECT_EQ(window->GetInnerFrame(), VelDialogPath::Find(window, "editor/editorFrame"));
    EXPECT_EQ(window->GetEditorFrame(), window->GetInnerFrame()->GetFather());
    EXPECT_TRUE(window->GetEditorFrame()->IsAKindOf("VelDlgFrame"));
    EXPECT_EQ(window->GetPanel(), VelDialogPath::Find(window, "editor/editorFrame/panel"));

    EXPECT_EQ("Glossy", window->GetEditorFrame()->GetTitle().ConvertToUTF8());
    // The fake titled the frame and nothing else, so the window has taken its own title from
    // there.
    EXPECT_EQ("Glossy", window->GetTitle().ConvertToUTF8());
    EXPECT_EQ(editor, window->GetEditor());
    EXPECT_EQ(editor, window->GetEditedObject());
    EXPECT_TRUE(window->Edits(editor));
    // The window holds the editor while it is open.
    EXPECT_EQ(2, editor->GetRefCount());
    // No callback is running here, so the window is destroyed within the call and its reference on
    // the editor goes with it.
    EXPECT_TRUE(Windows->CloseWindow(window));
    EXPECT_EQ(1, editor->GetRefCount());
    EXPECT_EQ(0u, LiveWindows());
}

TEST_F(EditorWindows, NoWindowStaysWhenNoPanelIsBuilt) {
    EXPECT_EQ(E_FAIL, Windows->OpenEditor(VelIMaterialEditorDialog_var()));
    EXPECT_EQ(E_FAIL, OpenEditor(Editor("Nothing", FakeEditor::BuildsNothing)));
    FakeEditor* elsewhere = Editor("Elsewhere", FakeEditor::BuildsElsewhere);
    EXPECT_EQ(E_FAIL, OpenEditor(elsewhere));
    // The service refused this frame without destroying it, so it is still the test's to delete.
    delete elsewhere->Elsewhere;
    // The exception reaches the caller instead of turning into E_FAIL. The two counts below show
    // that the half-made window was removed on the way out.
    EXPECT_THROW(OpenEditor(Editor("Raises", FakeEditor::Raises)), std::runtime_error);
    EXPECT_EQ(0, Windows->GetWindowCount());
    EXPECT_EQ(0u, LiveWindows());
}

TEST_F(EditorWindows, WindowsAreListedInOpeningOrderFoundAndClosed) {
    FakeEditor* glossy = Editor("Glossy");
    FakeEditor* matte = Editor("Matte");
    ASSERT_EQ(S_OK, OpenEditor(glossy));
    ASSERT_EQ(S_OK, OpenEditor(matte));
    // A further editor of the same object is a further window.
    ASSERT_EQ(S_OK, OpenEditor(glossy));
    // A copy of the list, so the pointers stay available for comparison after their windows have
    // closed.
    const std::vector<VelRmaEditorWindow*> opened = Windows->GetWindows();
    ASSERT_EQ(3u, opened.size());
    EXPECT_EQ(3u, LiveWindows());
    // Two windows edit glossy, opened[0] and opened[2]. The search gives the one opened first.
    EXPECT_EQ(opened[0], Windows->FindWindow(glossy));
    EXPECT_EQ(opened[1], Windows->FindWindow(matte));
    EXPECT_EQ(opened[1], Windows->FindWindowByTitle("Matte"));
    EXPECT_EQ(nullptr, Windows->FindWindowByTitle("Wood"));
    EXPECT_EQ(nullptr, Windows->FindWindow(nullptr));

    EXPECT_TRUE(Windows->CloseWindow(opened[0]));
    EXPECT_EQ((std::vector<VelRmaEditorWindow*>{opened[1], opened[2]}), Windows->GetWindows());
    EXPECT_EQ(2u, LiveWindows());
    // With opened[0] gone, the same search moves on to the later window on glossy.
    EXPECT_EQ(opened[2], Windows->FindWindow(glossy));
    // This window no longer exists and its address is no longer listed, so the answer is false, as
    // it is for null.
    EXPECT_FALSE(Windows->CloseWindow(opened[0]));
    EXPECT_FALSE(Windows->CloseWindow(nullptr));

    // A window destroyed by other means leaves the list too.
    delete opened[2];
    EXPECT_EQ((std::vector<VelRmaEditorWindow*>{opened[1]}), Windows->GetWindows());
    Windows->CloseAll();
    EXPECT_EQ(0, Windows->GetWindowCount());
    EXPECT_EQ(0u, LiveWindows());
}

TEST_F(EditorWindows, APersonClosingTheWindowClosesIt) {
    ASSERT_EQ(S_OK, OpenEditor(Editor("Glossy")));
    VelRmaEditorWindow* window = Windows->GetLastWindow();
    // The close arrives as a person's input to the window, not through the service's CloseWindow,
    // yet the service must drop the window from its list.
    const VelUserInputResult closed = VelUserInput::CloseWindow(window, "");
    EXPECT_TRUE(closed.IsDone()) << closed.Message;
    EXPECT_EQ(0, Windows->GetWindowCount());
    EXPECT_EQ(0u, LiveWindows());
}

TEST_F(EditorWindows, ACloseAskedInsideACallbackWaitsForTheActionToEnd) {
    FakeEditor* glossy = Editor("Glossy");
    FakeEditor* matte = Editor("Matte");
    // Captured by reference and filled in after the editor is opened, since the callback must be
    // set before the window exists. It is valid by the time the button is pressed.
    VelRmaEditorWindow* window = nullptr;
    bool pressed = false;
    glossy->OnPress = [&] {
        pressed = true;
        // An editor opened from inside an editor is a window of its own.
        EXPECT_EQ(S_OK, OpenEditor(matte));
        // The button being pressed belongs to this window, so destroying it now would remove a
        // widget whose callback is still running. The close is accepted, the window hidden and its
        // destruction queued.
        EXPECT_TRUE(Windows->CloseWindow(window));
        // Two windows were opened and one closed, so the list holds 1 while both objects are still
        // alive.
        EXPECT_EQ(1, Windows->GetWindowCount());
        EXPECT_EQ(2u, LiveWindows());
        EXPECT_EQ(VelDlgHidden, window->GetVisibility());
        EXPECT_TRUE(VelDialogEvents::IsDestructionQueued(window));
    };
    ASSERT_EQ(S_OK, OpenEditor(glossy));
    window = Windows->GetLastWindow();
    const VelUserInputResult done =
        VelUserInput::PressPushButton(window, "editor/editorFrame/panel/press");
    EXPECT_TRUE(done.IsDone()) << done.Message;
    // Without this check, a callback that did not run would skip the expectations inside it and
    // the test could still pass.
    EXPECT_TRUE(pressed);
    // The queued window was destroyed when the press ended, which leaves the one on matte.
    EXPECT_EQ(1u, LiveWindows());
    ASSERT_EQ(1, Windows->GetWindowCount());
    EXPECT_TRUE(Windows->GetLastWindow()->Edits(matte));
}

TEST_F(EditorWindows, TheServiceServesItsManagerAndClosesEverythingWhenItGoes) {
    VelRmaScene scene;
    VelRmaShaderManager manager(scene);
    FakeEditor* glossy = Editor("Glossy");
    {
        // The constructor makes this object the manager's editor service, so EditShader reaches
        // it. The block ends its life before the manager's.
        VelRmaEditorWindows windows(&manager);
        EXPECT_EQ(S_OK, manager.EditShader(VelIMaterialEditorDialog_var(glossy)));
        EXPECT_EQ(S_OK, manager.EditShader(VelIMaterialEditorDialog_var(glossy)));
        EXPECT_EQ(2, windows.GetWindowCount());
        EXPECT_EQ(2u, LiveWindows());
    }
    EXPECT_EQ(0u, LiveWindows());
    // With the service gone, the manager has nothing to open the editor with and reports failure.
    EXPECT_EQ(E_FAIL, manager.EditShader(VelIMaterialEditorDialog_var(glossy)));
}

// A host that wants one editor per component: opening one already edited opens nothing and
// hands the open window to the host; others still open; without the choice, windows repeat.
TEST_F(EditorWindows, OneWindowPerComponentBringsTheOpenOneForward) {
    FakeEditor* glossy = Editor("Glossy");
    FakeEditor* matte = Editor("Matte");
    ASSERT_EQ(S_OK, OpenEditor(glossy));
    ASSERT_EQ(S_OK, OpenEditor(glossy));
    EXPECT_EQ(2, Windows->GetWindowCount()) << "by default every open is a window";

    std::vector<VelRmaEditorWindow*> forward;
    // Setting this callback is what turns on one window per component. The two glossy windows
    // already open stay as they are.
    Windows->SetBringForward([&forward](VelRmaEditorWindow* window) { forward.push_back(window); });
    VelRmaEditorWindow* first = Windows->GetWindows().front();
    // The result is still S_OK although no window is added, so a caller cannot tell from it
    // whether a new window opened.
    ASSERT_EQ(S_OK, OpenEditor(glossy));
    EXPECT_EQ(2, Windows->GetWindowCount());
    EXPECT_EQ((std::vector<VelRmaEditorWindow*>{first}), forward) << "the first that edits it";
    ASSERT_EQ(S_OK, OpenEditor(matte));
    EXPECT_EQ(3, Windows->GetWindowCount());
    // No window was editing matte yet, so the callback was not called again.
    EXPECT_EQ(1u, forward.size());
    EXPECT_EQ(1u, matte->Parents.size()) << "a panel built once";

    // Once its window is closed, the component opens in a new one.
    Windows->CloseAll();
    ASSERT_EQ(S_OK, OpenEditor(matte));
    EXPECT_EQ(1, Windows->GetWindowCount());
    EXPECT_EQ(1u, forward.size());
    Windows->CloseAll();
    EXPECT_EQ(0u, LiveWindows());
}
