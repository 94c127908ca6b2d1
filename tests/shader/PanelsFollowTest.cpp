// Editor windows that follow the model: panels built again by the module after a person's action,
// an undo, or a program's change, once the action is over, keeping their windows.
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDialogObserver.h"
#include "host/dialog/VelDlgPushItem.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelUserInput.h"
#include "host/editor/VelRmaActionSteps.h"
#include "host/objects/VelObjectLedger.h"
#include "tests/shader/ShaderEditorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the shader panels built while it watches.
class BuildWatcher : public VelDialogObserver {
public:
    // Registers for as long as the object lives. A watcher made after some windows are open does
    // not count their first panels.
    BuildWatcher() { VelDialogEvents::AddObserver(this); }
    ~BuildWatcher() override { VelDialogEvents::RemoveObserver(this); }
    void OnWidget(const VelDialogEvent& event) override {
        // Creation events come for other widgets too, so the class name picks out the shader
        // panels.
        if (event.Kind == VelDialogEvent::Created && event.ClassName == "VelRmaShaderFrame")
            ++Panels;
    }
    int Panels = 0;
};

// Sets up one shader with two parameters, and helpers that reach its connection menus by path.
class PanelsFollow : public ShaderEditorTest {
protected:
    void SetUp() override {
        ShaderEditorTest::SetUp();
        AddType("Wood", "Wood", "VelRmaColor");
        Glossy = AddShader("Glossy");
        Rough = AddParameter(Glossy, "roughness", "VelRmaScalar");
        Tint = AddParameter(Glossy, "tint", "VelRmaColor");
    }

    // Rows count from 1. Menu(2, "editItem") gives PanelPath followed by
    // "/parameterButton2/connectionMenu2/editItem".
    static std::string Menu(int row, const char* item) {
        return PanelPath + "/parameterButton" + std::to_string(row) + "/connectionMenu" +
               std::to_string(row) + "/" + item;
    }
    // Looks the widget up afresh on each call, because a rebuild replaces the panel's widgets. A
    // path that leads nowhere gives -1 instead of a null dereference.
    static int Sensitivity(VelDialog* window, const std::string& path) {
        VelDialog* widget = VelDialogPath::Find(window, path);
        return widget ? widget->GetSensitivity() : -1;
    }

    // Plain pointers to objects the scene holds. Taking references here would upset the counts
    // that DropScene checks.
    VelRmaShaderObject* Glossy = nullptr;
    VelRmaParameterObject* Rough = nullptr;
    VelRmaParameterObject* Tint = nullptr;
};

TEST_F(PanelsFollow, AConnectionThroughTheDialogShowsAtOnce) {
    VelRmaEditorWindow* window = Open(Glossy);
    ASSERT_TRUE(window);
    EXPECT_EQ(VelDlgInsensitive, Sensitivity(window, Menu(2, "disconnectItem")));
    // The press opens the connection dialog, the selection picks Wood, and OK makes the shader and
    // connects it.
    ASSERT_DONE(VelUserInput::PressPushButton(window, PanelPath + "/parameterButton2"));
    ASSERT_DONE(VelUserInput::SelectListLines(window, DialogPath + "/shaderSelector", {0}));
    ASSERT_DONE(VelUserInput::PressOK(window, DialogPath));

    // The second window is the editor of the new Wood shader, which OK opened as well.
    ASSERT_EQ(2, Windows->GetWindowCount());
    EXPECT_EQ(window, Windows->GetWindows()[0]) << "the same window, in the same place";
    EXPECT_EQ("Glossy", Text(window->GetTitle()));
    ASSERT_TRUE(Tint->GetConnectedShaderObject());
    EXPECT_EQ(VelDlgSensitive, Sensitivity(window, Menu(2, "disconnectItem")));
    EXPECT_EQ(VelDlgSensitive, Sensitivity(window, Menu(2, "editItem")));
    EXPECT_FALSE(Panel(window, "connectionDialog"));
    // The Wood window was opened after the change: it is not rebuilt for it.
    EXPECT_EQ(1, Windows->GetRebuildCount());
}

TEST_F(PanelsFollow, AnEditShowsInTheOtherWindowsOnTheShaderOnly) {
    VelRmaEditorWindow* first = Open(Glossy);
    VelRmaEditorWindow* second = Open(Glossy);
    VelRmaShaderObject* other = AddShader("Other");
    // Same parameter name on another shader. Matching changes by name instead of by object would
    // rebuild the third window too.
    AddParameter(other, "roughness", "VelRmaScalar");
    VelRmaEditorWindow* third = Open(other);
    ASSERT_TRUE(first && second && third);
    // A rebuild puts a new frame in the window, so comparing these pointers later tells whether a
    // panel was replaced.
    VelDlgFrame* firstPanel = first->GetPanel();
    VelDlgFrame* secondPanel = second->GetPanel();
    VelDlgFrame* thirdPanel = third->GetPanel();

    // Made after the three windows are open, so it counts rebuilt panels alone.
    BuildWatcher watcher;
    ASSERT_DONE(VelUserInput::TypeSpinnerValue(first, PanelPath + "/frame/scalarSpinner", 0.5));
    EXPECT_FLOAT_EQ(0.5f, Rough->GetScalar());
    EXPECT_EQ(firstPanel, first->GetPanel()) << "the value typed there shows already";
    EXPECT_NE(secondPanel, second->GetPanel());
    EXPECT_EQ(thirdPanel, third->GetPanel());
    EXPECT_EQ(1, watcher.Panels);
    auto* spinner = PanelAs<VelDlgSpinner>(second, "frame/scalarSpinner");
    ASSERT_TRUE(spinner);
    EXPECT_DOUBLE_EQ(0.5, spinner->GetValue());
    EXPECT_EQ((std::vector<VelRmaEditorWindow*>{first, second, third}), Windows->GetWindows());
}

TEST_F(PanelsFollow, UndoAndProgramChangesRebuildEveryWindowOnTheShader) {
    VelRmaEditorWindow* first = Open(Glossy);
    VelRmaEditorWindow* second = Open(Glossy);
    ASSERT_DONE(VelUserInput::TypeSpinnerValue(first, PanelPath + "/frame/scalarSpinner", 0.5));
    // Taken after the typing, which has already replaced the second window's panel.
    VelDlgFrame* firstPanel = first->GetPanel();
    VelDlgFrame* secondPanel = second->GetPanel();
    // Unlike a value typed into a spinner, an undo comes from neither window, so the first panel
    // is out of date as well and both are replaced.
    ASSERT_EQ(VelRmaStepResult::Done, Scene->GetHistory().Undo());
    EXPECT_NE(firstPanel, first->GetPanel());
    EXPECT_NE(secondPanel, second->GetPanel());
    EXPECT_DOUBLE_EQ(0.0, PanelAs<VelDlgSpinner>(first, "frame/scalarSpinner")->GetValue());

    // A program's change, outside any user action: at once.
    const int before = Windows->GetRebuildCount();
    const float value = 0.25f;
    ASSERT_EQ(S_OK, static_cast<VelIRmaParameter*>(Rough)->SetValue(&value));
    // One change times two windows on the shader gives 2 rebuilds.
    EXPECT_EQ(before + 2, Windows->GetRebuildCount());
    EXPECT_DOUBLE_EQ(0.25, PanelAs<VelDlgSpinner>(second, "frame/scalarSpinner")->GetValue());

    // Inside an action: once, when it ends, however many changes it made.
    {
        // Stands for a user action that lasts until the end of the block. Panels that fall out of
        // date meanwhile are rebuilt when it is destroyed.
        VelDialogEvents::DispatchScope action;
        for (float v : {0.1f, 0.2f, 0.3f})
            static_cast<VelIRmaParameter*>(Rough)->SetValue(&v);
        Scene->Connect(Tint, nullptr);
        EXPECT_EQ(before + 2, Windows->GetRebuildCount()) << "not inside the action";
    }
    // The 2 from before plus one for each of the two windows. A rebuild for each of the three
    // values would alone have added 6.
    EXPECT_EQ(before + 4, Windows->GetRebuildCount());
}

// The editor service makes each user action one step of the history, named after what it
// changed (a host's step too); a step a host says outside any action rebuilds the panels once,
// when it ends.
TEST_F(PanelsFollow, EachUserActionIsOneNamedStep) {
    VelRmaEditorWindow* first = Open(Glossy);
    VelRmaEditorWindow* second = Open(Glossy);
    ASSERT_TRUE(first && second);
    VelRmaChangeHistory& history = Scene->GetHistory();
    ASSERT_DONE(VelUserInput::PressPushButton(first, PanelPath + "/parameterButton2"));
    ASSERT_DONE(VelUserInput::SelectListLines(first, DialogPath + "/shaderSelector", {0}));
    EXPECT_EQ(0, history.GetUndoCount()) << "opening and choosing change nothing";
    ASSERT_DONE(VelUserInput::PressOK(first, DialogPath));
    ASSERT_TRUE(Tint->GetConnectedShaderObject());
    EXPECT_EQ(1, history.GetUndoCount()) << "a shader placed and connected: one step";
    EXPECT_EQ("Connect tint to Wood", history.GetUndoName());
    ASSERT_DONE(VelUserInput::TypeSpinnerValue(first, PanelPath + "/frame/scalarSpinner", 0.5));
    EXPECT_EQ(2, history.GetUndoCount());
    EXPECT_EQ("roughness 0 \u2192 0.5", history.GetUndoName());

    const int before = Windows->GetRebuildCount();
    {
        // The step is opened directly on the history, with no user action around it, and rebuilds
        // wait for it in the same way.
        VelRmaChangeHistory::StepScope step(history, "Program");
        for (float v : {0.1f, 0.2f, 0.3f})
            static_cast<VelIRmaParameter*>(Rough)->SetValue(&v);
        EXPECT_EQ(before, Windows->GetRebuildCount()) << "not inside the step";
    }
    EXPECT_EQ(before + 2, Windows->GetRebuildCount());
    EXPECT_EQ(3, history.GetUndoCount());
    // The three values fold into one change, from the value before the step, 0.5, to the last one
    // set, 0.3. The name is made from that change and not from the "Program" given above.
    EXPECT_EQ("roughness 0.5 \u2192 0.3", history.GetUndoName());
    // Newest first, the order in which undo takes the steps back. Each name is checked just before
    // its step is undone.
    for (const char* name :
         {"roughness 0.5 \u2192 0.3", "roughness 0 \u2192 0.5", "Connect tint to Wood"}) {
        EXPECT_EQ(name, history.GetUndoName());
        ASSERT_EQ(VelRmaStepResult::Done, history.Undo()) << name;
    }
    EXPECT_EQ(nullptr, Tint->GetConnectedShaderObject());
    EXPECT_FLOAT_EQ(0.0f, Rough->GetScalar());
}

TEST_F(PanelsFollow, ARefusedDisconnectionKeepsTheConnectedLookAndChangesNothing) {
    VelRmaShaderObject* wood = AddShader("Oak", "VelRmaColor");
    // Connected before the parameter becomes read-only, since a read-only parameter refuses a
    // connection.
    Connect(Tint, wood);
    Scene->SetReadOnly(Tint, true);
    VelRmaEditorWindow* window = Open(Glossy);
    ASSERT_TRUE(window);
    VelDlgFrame* panel = window->GetPanel();
    // Done means that the menu item could be activated. The refusal comes later, from the model,
    // and shows in the checks below.
    ASSERT_DONE(VelUserInput::ActivateMenuItem(window, Menu(2, "disconnectItem")));
    EXPECT_EQ(wood, Tint->GetConnectedShaderObject());
    EXPECT_EQ(panel, window->GetPanel()) << "nothing changed: no rebuild";
    EXPECT_EQ(VelDlgSensitive, Sensitivity(window, Menu(2, "disconnectItem")));
    EXPECT_EQ(VelDlgSensitive, Sensitivity(window, Menu(2, "editItem")));
    // The second widget called "frame" in the panel, tint's value field. It stays greyed because
    // tint is still connected.
    EXPECT_EQ(VelDlgInsensitive, Sensitivity(window, PanelPath + "/frame[2]"));
    // Covers the whole test: neither the refused disconnection nor the direct Connect above leaves
    // a step.
    EXPECT_EQ(0, Scene->GetHistory().GetUndoCount());
}

TEST_F(PanelsFollow, ARefusedConnectionKeepsNoShaderAndOpensNoEditor) {
    Scene->SetReadOnly(Tint, true);
    VelRmaEditorWindow* window = Open(Glossy);
    ASSERT_TRUE(window);
    const std::size_t shaders = Container->GetShaderObjects().size();
    ASSERT_DONE(VelUserInput::PressPushButton(window, PanelPath + "/parameterButton2"));
    ASSERT_DONE(VelUserInput::SelectListLines(window, DialogPath + "/shaderSelector", {0}));
    // The press itself succeeds although the connection it asks for is refused.
    ASSERT_DONE(VelUserInput::PressOK(window, DialogPath));
    EXPECT_EQ(nullptr, Tint->GetConnectedShaderObject());
    EXPECT_EQ(1, Windows->GetWindowCount());
    EXPECT_EQ(shaders, Container->GetShaderObjects().size());
    EXPECT_EQ(0, Scene->GetHistory().GetUndoCount());
    // The shader the dialog made is placed nowhere: no part of the scene.
    const auto all = Scene->GetShaders();
    // The dialog makes the shader before it tries to connect it, so the refused one is the last in
    // the scene's list.
    ASSERT_EQ("Wood", all.back()->GetLibraryType().Str());
    EXPECT_TRUE(Scene->IsDiscarded(all.back()));
    // A container or a connected parameter would each add a reference, so a count of 1 means that
    // neither kept it.
    EXPECT_EQ(1, all.back()->GetRefCount()) << "only the scene holds it";
}

} // namespace

namespace {

// A person choosing in a connection dialog keeps it: that panel waits until the dialog is gone.
TEST_F(PanelsFollow, APanelWithAnOpenDialogWaitsForIt) {
    VelRmaEditorWindow* first = Open(Glossy);
    VelRmaEditorWindow* second = Open(Glossy);
    ASSERT_TRUE(first && second);
    // The dialog opens in the second window while the edit below is made in the first.
    ASSERT_DONE(VelUserInput::PressPushButton(second, PanelPath + "/parameterButton2"));
    VelDialog* dialog = Panel(second, "connectionDialog");
    ASSERT_TRUE(dialog);
    VelDlgFrame* secondPanel = second->GetPanel();
    // This edit would normally rebuild the second panel at once, which would destroy the dialog
    // inside it.
    ASSERT_DONE(VelUserInput::TypeSpinnerValue(first, PanelPath + "/frame/scalarSpinner", 0.5));
    EXPECT_EQ(secondPanel, second->GetPanel());
    EXPECT_EQ(dialog, Panel(second, "connectionDialog"));
    // Cancel changes nothing in the model, so the rebuild that follows is the one held back since
    // the edit.
    ASSERT_DONE(VelUserInput::PressCancel(second, DialogPath));
    EXPECT_NE(secondPanel, second->GetPanel()) << "rebuilt once the dialog went";
    EXPECT_FALSE(Panel(second, "connectionDialog"));
    EXPECT_DOUBLE_EQ(0.5, PanelAs<VelDlgSpinner>(second, "frame/scalarSpinner")->GetValue());
}

} // namespace

namespace {

// The bridge from the toolkit's user actions to history steps, as a host without editor windows
// uses it: each outermost action one step named after what it changed, nested dispatches inside
// it, and a bridge that goes mid-action closes the step it opened (and names no step after it).
TEST_F(PanelsFollow, ActionStepsBridgeTheToolkitsActionsToTheHistory) {
    // TearDown resets this pointer again, which does nothing once it is empty.
    Windows.reset(); // no editor service: only the bridge below makes steps
    VelRmaChangeHistory& history = Scene->GetHistory();
    const auto set = [this](float value) {
        static_cast<VelIRmaParameter*>(Rough)->SetValue(&value);
    };
    {
        // An action with nothing listening to turn it into a step, so its two changes are recorded
        // one by one.
        VelDialogEvents::DispatchScope unbridged;
        set(0.1f);
        set(0.2f);
    }
    EXPECT_EQ(2, history.GetUndoCount()) << "without a bridge, each change is its own step";
    auto steps = std::make_unique<VelRmaActionSteps>(history);
    {
        // The bridge opens a step when this outermost action begins. The inner action joins it,
        // and its end leaves the step open.
        VelDialogEvents::DispatchScope action(nullptr, "Drag");
        set(0.3f);
        {
            VelDialogEvents::DispatchScope inner(nullptr, "Inner");
            set(0.4f);
        }
        EXPECT_TRUE(history.IsInStep());
    }
    EXPECT_FALSE(history.IsInStep());
    EXPECT_EQ(3, history.GetUndoCount());
    // The step runs from 0.2, the value before the action, to 0.4, set in the inner one. The
    // passing 0.3 does not show.
    EXPECT_EQ("roughness 0.2 \u2192 0.4", history.GetUndoName());
    {
        VelDialogEvents::DispatchScope action(nullptr, "Cut short");
        set(0.5f);
        // Destroys the bridge while the action is still running. The step closes with the change
        // to 0.5 in it, and the change to 0.6 is recorded on its own.
        steps.reset();
        EXPECT_FALSE(history.IsInStep()) << "the bridge closed its step as it went";
        set(0.6f);
    }
    // The 3 from before, the bridge's step from 0.4 to 0.5, and the lone change from 0.5 to 0.6.
    EXPECT_EQ(5, history.GetUndoCount());
    EXPECT_EQ("", history.GetUndoName());
    // Takes back the unnamed change to 0.6, which brings up the step the bridge closed and named
    // as it went.
    ASSERT_EQ(VelRmaStepResult::Done, history.Undo());
    EXPECT_EQ("roughness 0.4 \u2192 0.5", history.GetUndoName());
}

} // namespace
