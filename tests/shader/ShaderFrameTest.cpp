// The shader panel: its rows, the connection look of each row, and what the child button and
// the connection menu do, driven through the user-input API in real editor windows.
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDlgContextualMenu.h"
#include "host/dialog/VelDlgDialog.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgPushButton.h"
#include "host/dialog/VelDlgPushItem.h"
#include "host/dialog/VelRmaColorSlider.h"
#include "host/model/VelRmaModelFunctions.h"
#include "host/objects/VelAllocationFaults.h"
#include "host/objects/VelObjectLedger.h"
#include "tests/shader/ShaderEditorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tests of this kind build a small scene of shaders and parameters, open its editor with Open,
// find widgets by path or grid cell, and act on them as a user would through VelUserInput. Results
// are then read from several sides: the widget tree, the model's connections and reference counts,
// the open windows and the ledger of live objects. The types registered in SetUp are shared state,
// because they decide which parameters can be fed and so which rows have a button. Parameters are
// added before Open. Paths count parameters from 1, grid rows start at 0.
class ShaderFrame : public ShaderEditorTest {
protected:
    void SetUp() override {
        ShaderEditorTest::SetUp();
        // Vectors feed shader-valued parameters, colours colour parameters; nothing feeds
        // booleans.
        AddType("Noise", "Noise", "VelRmaVector");
        AddType("Marble", "Marble", "VelRmaColor");
    }

    // The child of the panel placed at (row, column), or null.
    static VelDialog* AtGrid(VelDialog* window, int row, int column) {
        VelDialog* panel = Panel(window);
        if (!panel)
            return nullptr;
        // Only direct children of the panel are searched, and the first match in child order is
        // returned. A child whose constraints were not set is skipped whatever row and column it
        // holds, as these numbers mean nothing then.
        for (VelDialog* child : panel->GetChildren()) {
            const VelDlgGridConstraints& grid = child->GetGridConstraints();
            if (grid.IsSet && grid.Row == row && grid.Column == column)
                return child;
        }
        return nullptr;
    }

    // Takes the position of a parameter, not a grid row, and gives the suffix of its widget names.
    // The two differ once a parameter is hidden: in the first test position 3 lies in grid row 1
    // but its label is still "parameterLabel3".
    static std::string Row(int position) { return std::to_string(position); }
};

std::string Icon(const VelDialog* widget) {
    return widget && widget->GetIconNames().IsSet ? widget->GetIconNames().Normal.Str() : "<none>";
}

// The connection menu of a row holds its three items, in order, with their texts.
void ExpectConnectionItems(VelDlgContextualMenu& menu) {
    // Each item is flattened to "name=title" so that one comparison covers number, order, names
    // and texts together.
    std::vector<std::string> items;
    for (VelDialog* item : menu.GetChildren())
        items.push_back(std::string(item->GetName().Str()) + "=" + Text(item->GetTitle()));
    // The parentheses around the expected vector are needed: the preprocessor does not treat
    // braces as grouping, so the commas inside would split it into several macro arguments.
    EXPECT_EQ((std::vector<std::string>{"connectItem=Connect...", "disconnectItem=Disconnect",
                                        "editItem=Edit"}),
              items);
}

} // namespace

// Positions 2 and 5 are hidden, so the three rows left are 0, 1 and 2 for positions 1, 3 and 4.
// Hiding the second parameter closes the gap in the grid but does not rename the widgets after it.
TEST_F(ShaderFrame, RowsAreDenseWhileNamesKeepTheParameterPosition) {
    VelRmaShaderObject* top = AddShader("Top");
    AddParameter(top, "shape", "VelRmaVoid");
    AddParameter(top, "hidden", "VelRmaVoid");
    AddParameter(top, "polished", "VelRmaBoolean");
    AddParameter(top, "tint", "VelRmaColor");
    AddParameter(top, "layer", "VelRmaVoid");
    // "polished" has no section here on purpose of the third case: its label then falls back to
    // the parameter name and its help stays null, which Text shows as "<null>".
    Catalogs->Messages("Top", R"(
[shape]
Label = "Shape"
Description = "What gives the shape"
[tint]
Label = "Tint"
Description = "The colour laid over it"
)");
    // The two hidden parameters spell the value differently, "NONE" and "None", and both must lose
    // their row. "shape" and "polished" have no entry and get what their type gives them.
    Catalogs->Resources("Top", R"(
[hidden]
Widget = "NONE"
[layer]
Widget = "None"
[tint]
Widget = "slider"
)");
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);
    VelDialog* panel = Panel(window);
    ASSERT_TRUE(panel);
    EXPECT_STREQ("VelRmaShaderFrame", panel->IsA());
    EXPECT_TRUE(panel->IsAKindOf("VelDlgFrame"));
    EXPECT_FALSE(panel->IsAKindOf("VelRmaParameterFrame"));
    EXPECT_EQ(0xc0001u, panel->GetStyle());

    struct RowCase {
        int Position;
        int Row; // -1: no row
        const char* Label;
        const char* Help;
        const char* Editor; // the widget of the editing frame in column 2, or null
        bool Button;
    } cases[] = {
        {1, 0, "Shape", "What gives the shape", nullptr, true},
        {2, -1, nullptr, nullptr, nullptr, false},
        {3, 1, "polished", "<null>", "booleanCheck", false},
        {4, 2, "Tint", "The colour laid over it", "colorSlider", true},
        {5, -1, nullptr, nullptr, nullptr, false},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE("parameter " + Row(c.Position));
        auto* label = PanelAs<VelDlgLabel>(window, "parameterLabel" + Row(c.Position));
        auto* blank = PanelAs<VelDlgLabel>(window, "blankLabel" + Row(c.Position));
        auto* button = PanelAs<VelDlgPushButton>(window, "parameterButton" + Row(c.Position));
        // A hidden parameter must leave none of its three widgets behind. The loop goes on here
        // because the checks below dereference the label and blank label.
        if (c.Row < 0) {
            EXPECT_FALSE(label);
            EXPECT_FALSE(blank);
            EXPECT_FALSE(button);
            continue;
        }
        ASSERT_TRUE(label);
        ASSERT_TRUE(blank);
        EXPECT_EQ(c.Label, Text(label->GetTitle()));
        EXPECT_EQ(c.Help, Text(label->GetShortHelp()));
        EXPECT_EQ(label, AtGrid(window, c.Row, 0));
        EXPECT_EQ(0x5au, label->GetGridConstraints().Justification);
        EXPECT_EQ(blank, AtGrid(window, c.Row, 1));
        EXPECT_EQ("-", Text(blank->GetTitle()));
        EXPECT_EQ(VelDlgHidden, blank->GetVisibility());

        VelDialog* editor = AtGrid(window, c.Row, 2);
        // Columns 2 and 3 are independent of each other. "shape" has no editing frame but a
        // button, "polished" has a check box but no button since no registered type yields
        // booleans, and "tint" has both. An empty column 2 does not shift the button out of column
        // 3.
        if (!c.Editor) {
            EXPECT_FALSE(editor);
        } else {
            ASSERT_TRUE(editor);
            EXPECT_TRUE(editor->IsAKindOf("VelRmaParameterFrame"));
            EXPECT_EQ(0x5eu, editor->GetGridConstraints().Justification);
            EXPECT_EQ(c.Help, Text(editor->GetShortHelp()));
            EXPECT_TRUE(VelDialogPath::Find(editor, c.Editor));
        }

        EXPECT_EQ(c.Button, button != nullptr);
        if (!button)
            continue;
        EXPECT_EQ(button, AtGrid(window, c.Row, 3));
        EXPECT_EQ(0x80000u, button->GetStyle());
        EXPECT_TRUE(button->GetTitle().IsNull());
        auto* menu = PanelAs<VelDlgContextualMenu>(window, "parameterButton" + Row(c.Position) +
                                                               "/connectionMenu" + Row(c.Position));
        ASSERT_TRUE(menu);
        ExpectConnectionItems(*menu);
    }
    // Nothing else is placed in the grid.
    EXPECT_FALSE(AtGrid(window, 3, 0));
}

// Booleans stand at positions 1, 3 and 6, colours at 2, 4 and 5. With the types interleaved, a
// button decision carried over from the neighbouring row, or made only for the first row of a
// type, shows up as a failure.
TEST_F(ShaderFrame, RowsOfOneTypeGetTheSameButtonAndMenuWhereverTheyAre) {
    VelRmaShaderObject* top = AddShader("Top");
    const char* const types[] = {"VelRmaBoolean", "VelRmaColor", "VelRmaBoolean",
                                 "VelRmaColor",   "VelRmaColor", "VelRmaBoolean"};
    for (int position = 1; position <= 6; ++position)
        AddParameter(top, ("p" + Row(position)).c_str(), types[position - 1]);
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);
    for (int position = 1; position <= 6; ++position) {
        SCOPED_TRACE("parameter " + Row(position));
        // Colours can be fed (Marble), booleans cannot.
        const bool fed = std::string(types[position - 1]) == "VelRmaColor";
        auto* button = PanelAs<VelDlgPushButton>(window, "parameterButton" + Row(position));
        ASSERT_EQ(fed, button != nullptr);
        if (!button)
            continue;
        EXPECT_EQ("I_RmaNewChild", Icon(button));
        auto* menu = PanelAs<VelDlgContextualMenu>(window, "parameterButton" + Row(position) +
                                                               "/connectionMenu" + Row(position));
        ASSERT_TRUE(menu);
        ExpectConnectionItems(*menu);
    }
}

TEST_F(ShaderFrame, TheWholePanelAsAPersonSeesIt) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaShaderObject* bumps = AddShader("Bumps", "VelRmaVector");
    // The fourth argument "Bump" does not reach the row: the expected dump below has the title
    // "bump", the parameter name, as no message catalogue gives a label.
    Connect(AddParameter(top, "bump", "VelRmaVoid", "Bump"), bumps);
    AddParameter(top, "shape", "VelRmaVoid");
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);
    // The dump is compared as a whole, so a change to any dumped attribute, to the order of
    // children or to the indentation has to be made here too. Neither row has a widget in column
    // 2, as both parameters are VelRmaVoid. The rows differ in their icons and in the sensitivity
    // of the last two menu items, which is dumped only for the unconnected row.
    EXPECT_EQ(R"(VelRmaShaderFrame "shaderFrame" style=0xc0001
  VelDlgLabel "parameterLabel1" title="bump" grid={row=0, column=0, rowSpan=1, columnSpan=1, justification=0x5a}
  VelDlgLabel "blankLabel1" title="-" visibility=4 grid={row=0, column=1, rowSpan=1, columnSpan=1, justification=0x5a}
  VelDlgPushButton "parameterButton1" style=0x80000 icons={normal="I_RmaChild", pressed="I_RmaChildPressed", selected="I_RmaChildPressed", insensitive="", mode=0} grid={row=0, column=3, rowSpan=1, columnSpan=1, justification=0x5a}
    VelDlgContextualMenu "connectionMenu1"
      VelDlgPushItem "connectItem" title="Connect..."
      VelDlgPushItem "disconnectItem" title="Disconnect"
      VelDlgPushItem "editItem" title="Edit"
  VelDlgLabel "parameterLabel2" title="shape" grid={row=1, column=0, rowSpan=1, columnSpan=1, justification=0x5a}
  VelDlgLabel "blankLabel2" title="-" visibility=4 grid={row=1, column=1, rowSpan=1, columnSpan=1, justification=0x5a}
  VelDlgPushButton "parameterButton2" style=0x80000 icons={normal="I_RmaNewChild", pressed="I_RmaNewChildPressed", selected="I_RmaNewChildPressed", insensitive="", mode=0} grid={row=1, column=3, rowSpan=1, columnSpan=1, justification=0x5a}
    VelDlgContextualMenu "connectionMenu2"
      VelDlgPushItem "connectItem" title="Connect..."
      VelDlgPushItem "disconnectItem" title="Disconnect" sensitivity=16
      VelDlgPushItem "editItem" title="Edit" sensitivity=16
)",
              VelDialogDump::Text(Panel(window)));
}

TEST_F(ShaderFrame, ConnectedAndUnconnectedRowsLookDifferent) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaShaderObject* veins = AddShader("Veins", "VelRmaColor");
    VelRmaShaderObject* bumps = AddShader("Bumps", "VelRmaVector");
    Connect(AddParameter(top, "tint", "VelRmaColor"), veins);
    AddParameter(top, "shade", "VelRmaColor");
    Connect(AddParameter(top, "bump", "VelRmaVoid"), bumps);
    AddParameter(top, "shape", "VelRmaVoid");
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);

    // The four parameters cover each pairing of connected or not with having an editing frame or
    // not: the colours have a frame, the VelRmaVoid parameters have none.
    struct LookCase {
        int Position;
        bool Connected;
        bool Frame;
    } cases[] = {{1, true, true}, {2, false, true}, {3, true, false}, {4, false, false}};
    for (const LookCase& c : cases) {
        SCOPED_TRACE("parameter " + Row(c.Position));
        const std::string button = "parameterButton" + Row(c.Position);
        const std::string menu = button + "/connectionMenu" + Row(c.Position) + "/";
        EXPECT_EQ(c.Connected ? "I_RmaChild" : "I_RmaNewChild", Icon(Panel(window, button)));
        const unsigned long items = c.Connected ? VelDlgSensitive : VelDlgInsensitive;
        EXPECT_EQ(items, Panel(window, menu + "disconnectItem")->GetSensitivity());
        EXPECT_EQ(items, Panel(window, menu + "editItem")->GetSensitivity());
        EXPECT_EQ(VelDlgSensitive, Panel(window, menu + "connectItem")->GetSensitivity());
        // No parameter is hidden in this test, so the grid row is simply the position less one;
        // with a hidden parameter this sum would not hold.
        VelDialog* frame = AtGrid(window, c.Position - 1, 2);
        EXPECT_EQ(c.Frame, frame != nullptr);
        if (frame) {
            // The parameter frame's own SetSensitivity reaches its widget too.
            const unsigned long state = c.Connected ? VelDlgInsensitive : VelDlgSensitive;
            // The editing frame goes the opposite way to the disconnect and edit items: while a
            // shader feeds the parameter, its own value cannot be edited.
            EXPECT_EQ(state, frame->GetSensitivity());
            EXPECT_EQ(state, VelDialogPath::Find(frame, "colorSlider")->GetSensitivity());
        }
    }
    // What is insensitive cannot be used.
    EXPECT_FALSE(VelUserInput::ActivateMenuItem(
        window, PanelPath + "/parameterButton4/connectionMenu4/editItem"));
    EXPECT_FALSE(
        VelUserInput::PickColor(window, PanelPath + "/frame[1]/colorSlider", {{0.5f, 0.5f, 0.5f}}));
    // Frames share one name and are told apart by an index that starts at 1 and counts frames, not
    // rows. Here frame[1] belongs to the connected "tint", where the pick above is refused, and
    // frame[2] to "shade", where it goes through.
    EXPECT_DONE(VelUserInput::PickColor(window, PanelPath + "/frame[2]/colorSlider",
                                        {{0.5f, 0.25f, 0.125f}}));
    // The second component of the picked colour is read back from the scene, which shows that the
    // pick reached the model and not just the slider. 0.25 is exact in binary, so a plain
    // comparison is enough.
    EXPECT_EQ(0.25f, Scene->FindShader("Top")->FindParameter("shade")->GetColor()[1]);
}

TEST_F(ShaderFrame, ChildButtonEditsAConnectedShaderAndConnectsAnUnconnectedParameter) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaShaderObject* bumps = AddShader("Bumps", "VelRmaVector");
    Connect(AddParameter(top, "bump", "VelRmaVoid"), bumps);
    // This display name, unlike the row label, is used by the connection dialog, whose title is
    // expected to be "Connect Shape". "bump" was added without one and gives "Connect bump".
    AddParameter(top, "shape", "VelRmaVoid", "Shape");
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);
    const std::string button1 = PanelPath + "/parameterButton1";

    // Connected: the child button opens the connected shader's editor, nothing else.
    ASSERT_DONE(VelUserInput::PressPushButton(window, button1));
    ASSERT_EQ(2, Windows->GetWindowCount());
    EXPECT_EQ(Windows->GetLastWindow(), Windows->FindWindow(bumps));
    EXPECT_EQ("Bumps", Text(Windows->GetLastWindow()->GetTitle()));
    EXPECT_FALSE(Panel(window, "connectionDialog"));

    // The edit item does the same.
    ASSERT_DONE(VelUserInput::ActivateMenuItem(window, button1 + "/connectionMenu1/editItem"));
    // An editor of bumps is open already, yet the count goes from 2 to 3: an editor is not reused,
    // each request opens another window.
    ASSERT_EQ(3, Windows->GetWindowCount());
    EXPECT_TRUE(Windows->GetLastWindow()->Edits(bumps));

    // Unconnected: the child button opens the connection dialog; so does the connect item of a
    // connected row. Each activation makes a dialog of its own.
    ASSERT_DONE(VelUserInput::PressPushButton(window, PanelPath + "/parameterButton2"));
    ASSERT_DONE(VelUserInput::ActivateMenuItem(window, button1 + "/connectionMenu1/connectItem"));
    EXPECT_EQ(3, Windows->GetWindowCount());
    // The index follows the order of opening, not the order of the rows: the dialog of parameter 2
    // was asked for first and is connectionDialog[1].
    struct DialogCase {
        const char* Path;
        const char* Title;
    } cases[] = {{"connectionDialog[1]", "Connect Shape"}, {"connectionDialog[2]", "Connect bump"}};
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.Path);
        VelDialog* dialog = Panel(window, c.Path);
        ASSERT_TRUE(dialog);
        EXPECT_STREQ("VelRmaConnectionDialog", dialog->IsA());
        EXPECT_EQ(VelDlgShown, dialog->GetVisibility());
        EXPECT_EQ(c.Title, Text(dialog->GetTitle()));
    }
    // The later dialog is closed first, so the one that remains keeps its place and can be reached
    // by the name without an index.
    EXPECT_DONE(VelUserInput::PressCancel(window, PanelPath + "/connectionDialog[2]"));
    EXPECT_DONE(VelUserInput::PressCancel(window, PanelPath + "/connectionDialog"));
    EXPECT_FALSE(Panel(window, "connectionDialog"));
    EXPECT_EQ(bumps, top->FindParameter("bump")->GetConnectedShaderObject());
    EXPECT_EQ(nullptr, top->FindParameter("shape")->GetConnectedShaderObject());
}

TEST_F(ShaderFrame, DisconnectShowsTheRowUnconnected) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaShaderObject* veins = AddShader("Veins", "VelRmaColor");
    VelRmaParameterObject* tint = AddParameter(top, "tint", "VelRmaColor");
    Connect(tint, veins);
    // Taken after connecting but before the window opens. The check for one less, made while the
    // window is still open, therefore covers two rules: disconnecting gives back the reference of
    // the connection, and the open panel keeps none of its own on the shader.
    const long veinsReferences = veins->GetRefCount();
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);
    const std::string menu = "parameterButton1/connectionMenu1/";

    ASSERT_DONE(VelUserInput::ActivateMenuItem(window, PanelPath + "/" + menu + "disconnectItem"));
    EXPECT_EQ(nullptr, tint->GetConnectedShaderObject());
    EXPECT_EQ(veinsReferences - 1, veins->GetRefCount());
    EXPECT_EQ("I_RmaNewChild", Icon(Panel(window, "parameterButton1")));
    EXPECT_EQ(VelDlgInsensitive, Panel(window, menu + "disconnectItem")->GetSensitivity());
    EXPECT_EQ(VelDlgInsensitive, Panel(window, menu + "editItem")->GetSensitivity());
    VelDialog* frame = Panel(window, "frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(VelDlgSensitive, frame->GetSensitivity());
    EXPECT_EQ(VelDlgSensitive, VelDialogPath::Find(frame, "colorSlider")->GetSensitivity());
    EXPECT_FALSE(VelUserInput::ActivateMenuItem(window, PanelPath + "/" + menu + "disconnectItem"));

    // The row now acts as an unconnected one.
    ASSERT_DONE(VelUserInput::PressPushButton(window, PanelPath + "/parameterButton1"));
    // The count is still 1 because the button now opens the connection dialog inside the panel; on
    // a connected row the same press would have opened a second editor window.
    EXPECT_EQ(1, Windows->GetWindowCount());
    EXPECT_TRUE(Panel(window, "connectionDialog"));
}

namespace {

// The editor service during a test: opens the windows, and looks at the panel that asked
// while it asks.
class LookingService : public VelRmaEditorService {
public:
    // The service keeps only a reference to the windows, so it must not outlive them.
    LookingService(VelRmaEditorWindows& windows, std::function<void()> look)
        : Windows(windows), Look(std::move(look)) {}
    // The look comes before the window is opened, so it sees the panel at the moment of its
    // request. The result of the real service is handed back unchanged, and the panel goes on as
    // it would without the look.
    HRESULT OpenEditor(const VelHandle<VelIMaterialEditorDialog>& editor) override {
        Look();
        return Windows.OpenEditor(editor);
    }
    VelRmaEditorWindows& Windows;
    std::function<void()> Look;
};

} // namespace

// The order checked is: OK hides the dialog and connects the parameter, the panel then asks for
// the editor of the connected shader, and only after that is the dialog destroyed. The look inside
// the request checks the middle state, the lines after PressOK the end.
TEST_F(ShaderFrame, ConnectionDialogOKConnectsOpensTheEditorAndThenGoes) {
    AddType("Grain", "Grain", "VelRmaVector");
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaParameterObject* shape = AddParameter(top, "shape", "VelRmaVoid");
    VelRmaShaderObject* bumps = AddShader("Bumps", "VelRmaVector");
    // Connecting bumps to another shader's parameter is what gives its line the addition
    // "(Other:in)". Marble is not among the lines, as it yields colours and the parameter wants a
    // vector.
    Connect(AddParameter(AddShader("Other"), "in", "VelRmaVoid"), bumps);
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);

    // Lines: "Noise (new)", "Grain (new)", "Bumps (Other:in)".
    struct OKCase {
        // The container starts with Top, Bumps and Other, hence 3 when an existing shader is
        // chosen and 4 once Grain has been made. The cases build on each other: the second
        // replaces the connection made by the first.
        int Line;
        const char* Connected;
        std::size_t ContainerSize;
    } cases[] = {
        {2, "Bumps", 3}, // the existing shader, not added again
        {1, "Grain", 4}, // a new shader of the second type, added to the container last
    };
    for (const OKCase& c : cases) {
        SCOPED_TRACE(c.Connected);
        // The menu item is used and not the button, because after the first case the row is
        // connected and its button would open the editor of Bumps.
        ASSERT_DONE(VelUserInput::ActivateMenuItem(
            window, PanelPath + "/parameterButton1/connectionMenu1/connectItem"));
        VelDialog* dialog = Panel(window, "connectionDialog");
        ASSERT_TRUE(dialog);
        ASSERT_DONE(
            VelUserInput::SelectListLines(window, DialogPath + "/shaderSelector", {c.Line}));

        // While the panel asks for the editor, the dialog has connected the parameter and is
        // still there.
        bool looked = false;
        // The ASSERT inside the lambda leaves only the lambda, not the test. The flag `looked` is
        // checked afterwards because a look that never ran would otherwise pass unnoticed.
        LookingService looking(*Windows, [&] {
            looked = true;
            EXPECT_EQ(dialog, Panel(window, "connectionDialog"));
            EXPECT_FALSE(VelDialogEvents::IsDestructionQueued(dialog));
            EXPECT_EQ(VelDlgHidden, dialog->GetVisibility());
            ASSERT_TRUE(shape->GetConnectedShaderObject());
            EXPECT_EQ(c.Connected, shape->GetConnectedShaderObject()->GetDisplayName().Str());
        });
        // The service is swapped for the single press on OK. It is local to this turn of the loop,
        // so the real one has to be put back before the turn ends, or the manager would keep a
        // dangling pointer.
        Manager->SetEditorService(&looking);
        const int windows = Windows->GetWindowCount();
        EXPECT_DONE(VelUserInput::PressOK(window, DialogPath));
        Manager->SetEditorService(Windows.get());

        EXPECT_TRUE(looked);
        EXPECT_FALSE(Panel(window, "connectionDialog"));
        EXPECT_TRUE(VelObjectLedger::LiveObjectsOf("VelRmaConnectionDialog").empty());
        ASSERT_EQ(windows + 1, Windows->GetWindowCount());
        EXPECT_TRUE(Windows->GetLastWindow()->Edits(shape->GetConnectedShaderObject()));
        ASSERT_EQ(c.ContainerSize, Container->GetShaderObjects().size());
        EXPECT_EQ(c.Line == 2 ? bumps : Container->GetShaderObjects().back(),
                  shape->GetConnectedShaderObject());
    }
    VelRmaShaderObject* grain = Container->GetShaderObjects().back();
    EXPECT_EQ("Grain", grain->GetLibraryType().Str());
    EXPECT_EQ(Container, grain->GetFatherObject());
}

TEST_F(ShaderFrame, CancelOrCloseLeavesTheModelAndDestroysTheDialog) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaParameterObject* shape = AddParameter(top, "shape", "VelRmaVoid");
    VelRmaShaderObject* bumps = AddShader("Bumps", "VelRmaVector");
    Connect(AddParameter(AddShader("Other"), "in", "VelRmaVoid"), bumps);
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);
    // Taken with the editor open and no dialog, then compared after each way of closing, so a
    // reference that the dialog took and did not give back shows up in the object concerned.
    const std::vector<long> before = {top->GetRefCount(), shape->GetRefCount(),
                                      bumps->GetRefCount(), Container->GetRefCount()};

    struct CloseCase {
        const char* What;
        VelUserInputResult (*Close)(VelDialog*, const std::string&);
    } cases[] = {{"cancel", &VelUserInput::PressCancel}, {"close", &VelUserInput::CloseWindow}};
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_DONE(VelUserInput::PressPushButton(window, PanelPath + "/parameterButton1"));
        ASSERT_DONE(VelUserInput::SelectListLines(window, DialogPath + "/shaderSelector", {1}));
        EXPECT_DONE(c.Close(window, DialogPath));
        EXPECT_FALSE(Panel(window, "connectionDialog"));
        EXPECT_TRUE(VelObjectLedger::LiveObjectsOf("VelRmaConnectionDialog").empty());
        EXPECT_EQ(1, Windows->GetWindowCount());
        EXPECT_EQ(nullptr, shape->GetConnectedShaderObject());
        EXPECT_EQ(3u, Container->GetShaderObjects().size());
        EXPECT_EQ(3u, Scene->GetShaders().size());
        EXPECT_EQ(before, (std::vector<long>{top->GetRefCount(), shape->GetRefCount(),
                                             bumps->GetRefCount(), Container->GetRefCount()}));
    }
}

TEST_F(ShaderFrame, OKWithoutASelectionConnectsNothingAndOpensNothing) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaParameterObject* shape = AddParameter(top, "shape", "VelRmaVoid");
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);
    ASSERT_DONE(VelUserInput::PressPushButton(window, PanelPath + "/parameterButton1"));
    auto* dialog = PanelAs<VelDlgDialog>(window, "connectionDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(VelDlgSensitive, dialog->GetOKSensitivity());
    ASSERT_DONE(VelUserInput::SelectListLines(window, DialogPath + "/shaderSelector", {}));
    EXPECT_EQ(VelDlgInsensitive, dialog->GetOKSensitivity());
    EXPECT_FALSE(VelUserInput::PressOK(window, DialogPath));
    ASSERT_DONE(VelUserInput::SelectListLines(window, DialogPath + "/shaderSelector", {0}));
    EXPECT_EQ(VelDlgSensitive, dialog->GetOKSensitivity());

    // A program may make OK usable without a selection: then nothing is made or connected.
    ASSERT_DONE(VelUserInput::SelectListLines(window, DialogPath + "/shaderSelector", {}));
    // This changes only the button and selects nothing, so the press gets through and the code
    // behind OK has to cope with an empty selection itself. The dialog still goes away, but the
    // scene keeps its single shader and no editor opens.
    dialog->SetOKSensitivity(VelDlgSensitive);
    EXPECT_DONE(VelUserInput::PressOK(window, DialogPath));
    EXPECT_FALSE(Panel(window, "connectionDialog"));
    EXPECT_EQ(nullptr, shape->GetConnectedShaderObject());
    EXPECT_EQ(1u, Scene->GetShaders().size());
    EXPECT_EQ(1, Windows->GetWindowCount());
}

TEST_F(ShaderFrame, ReadOnlyShaderGetsACompleteButInsensitivePanel) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaShaderObject* bumps = AddShader("Bumps", "VelRmaVector");
    Connect(AddParameter(top, "bump", "VelRmaVoid"), bumps);
    AddParameter(top, "polished", "VelRmaBoolean");
    // The mark is set on the material that holds the shaders and before the window opens; the
    // panel of Top is then greyed although Top itself was not marked.
    ASSERT_TRUE(Scene->SetReadOnly(Material, true));
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);
    VelDialog* panel = Panel(window);
    ASSERT_TRUE(panel);
    EXPECT_EQ(VelDlgInsensitive, panel->GetSensitivity());
    EXPECT_TRUE(Panel(window, "parameterLabel2"));
    EXPECT_TRUE(Panel(window, "frame/booleanCheck"));
    EXPECT_FALSE(VelUserInput::PressPushButton(window, PanelPath + "/parameterButton1"));
    EXPECT_FALSE(VelUserInput::ToggleCheckButton(window, PanelPath + "/frame/booleanCheck"));
    EXPECT_EQ(1, Windows->GetWindowCount());

    // The mark of a single shader greys only its own panel.
    ASSERT_TRUE(Scene->SetReadOnly(Material, false));
    ASSERT_TRUE(Scene->SetReadOnly(bumps, true));
    // Each Open makes a fresh panel that takes up the marks as they are now. Top stays usable
    // although the shader connected to it is read-only.
    EXPECT_EQ(VelDlgSensitive, Panel(Open(top))->GetSensitivity());
    EXPECT_EQ(VelDlgInsensitive, Panel(Open(bumps))->GetSensitivity());
}

TEST_F(ShaderFrame, EditorTitleNamesTheChainOfShaders) {
    VelRmaShaderObject* top = AddShader("Top");
    // Ownership forms the chain Top, base, Inner, detail, Leaf. The title follows it upwards,
    // takes in the shaders, passes over the parameters between them and ends at the material,
    // which is why Loose has a title of one part.
    VelRmaParameterObject* base = AddParameter(top, "base", "VelRmaVoid");
    // Owned by a parameter of Top: the parameter lies between the two shaders.
    VelRmaShaderObject* inner = Scene->AddShader(base, "Inner", "Inner", "VelRmaVector");
    VelRmaShaderObject* leaf =
        Scene->AddShader(AddParameter(inner, "detail", "VelRmaVoid"), "Leaf", "Leaf", "");
    VelRmaShaderObject* loose = Scene->AddShader(Material, "Loose", "Loose", "");
    // The rename is done before any editor is opened and differs from the name given at creation,
    // so the expected titles show that the display name is used.
    inner->SetDisplayName("Inner layer");
    struct TitleCase {
        VelRmaShaderObject* Shader;
        const char* Title;
    } cases[] = {{top, "Top"},
                 {inner, "Top - Inner layer"},
                 {leaf, "Top - Inner layer - Leaf"},
                 {loose, "Loose"}};
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.Title);
        VelRmaEditorWindow* window = Open(c.Shader);
        ASSERT_TRUE(window);
        EXPECT_EQ(c.Title, Text(window->GetEditorFrame()->GetTitle()));
        EXPECT_EQ(c.Title, Text(window->GetTitle()));
    }
}

TEST_F(ShaderFrame, PanelOutsideAFrameIsBuiltWithoutTitle) {
    VelRmaShaderObject* top = AddShader("Top");
    AddParameter(top, "shape", "VelRmaVoid");
    VelIMaterialEditorDialog_var editor = EditorOf(top);
    ASSERT_TRUE(editor);
    // Counted once the editor exists, so that the comparison after the call with a null parent
    // covers just that call: it must return null and leave no half-built widget.
    const std::size_t live = VelObjectLedger::LiveCount();
    EXPECT_EQ(nullptr, editor->CreateEditorFrame(nullptr));
    EXPECT_EQ(live, VelObjectLedger::LiveCount());

    // A dialog window is not a frame: nothing above the parent gets a title.
    auto* window = new VelDlgDialog(nullptr, "window", 0);
    auto* parent = new VelDlgFrame(window, "parent", 0);
    VelDlgFrame* panel = editor->CreateEditorFrame(parent);
    ASSERT_TRUE(panel);
    EXPECT_EQ(parent, panel->GetParent());
    EXPECT_TRUE(VelDialogPath::Find(panel, "parameterButton1"));
    EXPECT_TRUE(window->GetTitle().IsNull());
    EXPECT_TRUE(parent->GetTitle().IsNull());
    // A parent without father: no title either.
    VelDlgFrame* alone = new VelDlgFrame(nullptr, "alone", 0);
    EXPECT_TRUE(editor->CreateEditorFrame(alone));
    EXPECT_TRUE(alone->GetTitle().IsNull());
    delete alone;
    delete window;
}

TEST_F(ShaderFrame, HooksChangeNothing) {
    VelRmaShaderObject* top = AddShader("Top");
    Connect(AddParameter(top, "bump", "VelRmaVoid"), AddShader("Bumps", "VelRmaVector"));
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);
    // The widget tree, the number of live objects and the reference count of the shader are
    // recorded here and compared after the hooks have run, both on an editor from EditorOf and on
    // the one the window uses.
    const std::string dump = VelDialogDump::Text(window);
    const std::size_t live = VelObjectLedger::LiveCount();
    const long references = top->GetRefCount();
    VelIMaterialEditorDialog_var editor = EditorOf(top);
    editor->EditorHook1();
    editor->EditorHook2();
    editor->EditorHook3();
    window->GetEditor()->EditorHook1();
    EXPECT_EQ(dump, VelDialogDump::Text(window));
    EXPECT_EQ(live, VelObjectLedger::LiveCount());
    EXPECT_EQ(references, top->GetRefCount());
    EXPECT_EQ(1, Windows->GetWindowCount());
}

TEST_F(ShaderFrame, WithoutParametersOrManagerThePanelIsEmpty) {
    VelRmaShaderObject* empty = AddShader("Empty");
    VelRmaShaderObject* full = AddShader("Full");
    AddParameter(full, "shape", "VelRmaVoid");
    VelRmaEditorWindow* window = Open(empty);
    ASSERT_TRUE(window);
    ASSERT_TRUE(Panel(window));
    EXPECT_TRUE(Panel(window)->GetChildren().empty());

    // The shader used from here on does have a parameter, so an empty panel can only come from the
    // missing manager. The manager is installed again before the ASSERT, which could leave the
    // test early and take the rest of the run with it.
    VelRmaShaderManager::Install(nullptr);
    auto* root = new VelDlgFrame(nullptr, "root", 0);
    VelIMaterialEditorDialog_var editor = EditorOf(full);
    VelDlgFrame* panel = editor->CreateEditorFrame(root);
    VelRmaShaderManager::Install(Manager.get());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->GetChildren().empty());
    delete root;
}

namespace {

// Runs `prepare` and then `action` once per allocation that the action makes, the k-th
// allocation of the action failing in the k-th run, until a run of the action makes no more
// allocations than were allowed to succeed. `check` runs after each.
void SweepAllocationFailures(const std::function<void()>& prepare,
                             const std::function<void()>& action,
                             const std::function<void(int)>& check) {
    for (int successes = 0;; ++successes) {
        prepare();
        // Lets `successes` allocations through and then fails one. It is armed after prepare, so
        // what prepare allocates neither counts nor fails.
        VelAllocationFaults::FailAfter(successes, 1);
        action();
        // The failure is still pending when the action made `successes` allocations or fewer.
        bool pending = false;
        // Asks the fault counter directly whether the failure is still to come; each question
        // counts as an allocation. With successes = 3 and an action that made 2, the first
        // question passes and the second reports the failure, so the sweep is done. If the action
        // made 4 or more, the failure is used up and all 4 questions say no. One question more
        // than `successes` is enough even for an action that allocated nothing.
        for (int i = 0; i <= successes && !pending; ++i)
            pending = VelAllocationFaults::ShouldFail();
        // A failure that was not used up would otherwise strike in check or in the next prepare.
        VelAllocationFaults::Clear();
        check(successes);
        if (pending)
            return;
        ASSERT_LT(successes, 10000) << "the sweep does not end";
    }
}

} // namespace

TEST_F(ShaderFrame, SurvivesAllocationFailuresAnywhere) {
    VelRmaShaderObject* top = AddShader("Top");
    VelRmaShaderObject* bumps = AddShader("Bumps", "VelRmaVector");
    Connect(AddParameter(top, "bump", "VelRmaVoid"), bumps);
    VelRmaParameterObject* shape = AddParameter(top, "shape", "VelRmaVoid");
    AddParameter(top, "polished", "VelRmaBoolean");
    AddParameter(top, "tint", "VelRmaColor");
    Connect(AddParameter(AddShader("Other"), "in", "VelRmaVoid"), bumps);
    // Every metaclass on the way is made before allocations are counted.
    VelRmaEditorWindow* window = Open(top);
    ASSERT_TRUE(window);
    ASSERT_DONE(VelUserInput::PressPushButton(window, PanelPath + "/parameterButton2"));
    // OK without picking a line takes the first one, which makes a new shader, connects it to
    // "shape" and opens its editor; hence two windows. The settle(-1) below undoes the connection
    // before the first sweep.
    ASSERT_DONE(VelUserInput::PressOK(window, DialogPath));
    ASSERT_EQ(2, Windows->GetWindowCount());

    VelRmaEditorWindow* opened = nullptr;
    auto nothing = [] {};
    auto openEditor = [&] { opened = Open(top); };
    // Serves as the prepare step of the last sweep: the window and its dialog are already open
    // when counting starts, so the failures fall on OK alone.
    auto openDialog = [&] {
        opened = Open(top);
        ASSERT_TRUE(opened);
        ASSERT_DONE(VelUserInput::PressPushButton(opened, PanelPath + "/parameterButton2"));
    };
    // Whatever came of it can be closed, and nothing is left behind.
    auto settle = [&](int successes) {
        SCOPED_TRACE("after " + std::to_string(successes) + " allocations");
        // The order of the conditions matters. The pointer is only compared with the window known
        // for Top at first, and used to look for a dialog only when that window is still open.
        if (opened && Windows->FindWindow(top) == opened && Panel(opened, "connectionDialog"))
            EXPECT_DONE(VelUserInput::PressCancel(opened, DialogPath));
        opened = nullptr;
        Windows->CloseAll();
        EXPECT_TRUE(VelObjectLedger::LiveObjectsOf("VelRmaConnectionDialog").empty());
        EXPECT_TRUE(VelObjectLedger::LiveObjectsOf("VelRmaShaderFrame").empty());
        EXPECT_EQ(0u, VelObjectLedger::LiveObjectsOf("VelRmaEditorWindow").size());
        // Comes after all windows are closed, since an open editor may hold references of its own.
        ExpectOnlyModelReferences();
        // The row must be unconnected when the next run starts, because its button opens the
        // connection dialog only then; a run in which OK succeeded leaves it connected.
        Connect(shape, nullptr);
    };
    settle(-1);
    // Opening the editor.
    SweepAllocationFailures(nothing, openEditor, settle);
    // Opening the connection dialog.
    SweepAllocationFailures(
        [&] { opened = Open(top); },
        [&] { VelUserInput::PressPushButton(opened, PanelPath + "/parameterButton2"); }, settle);
    // OK on the first line: a new shader, its connection and its editor.
    SweepAllocationFailures(
        openDialog, [&] { VelUserInput::PressOK(opened, DialogPath); }, settle);
}
