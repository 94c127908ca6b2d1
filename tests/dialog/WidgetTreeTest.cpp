// The widget tree: ownership, delayed destruction, metaclass chains, resource files, paths and
// observation.
#include "host/dialog/VelDialogPath.h"
#include "host/dialog/VelDlgCheckButton.h"
#include "host/dialog/VelDlgCombo.h"
#include "host/dialog/VelDlgContextualMenu.h"
#include "host/dialog/VelDlgEditor.h"
#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgPushButton.h"
#include "host/dialog/VelDlgPushItem.h"
#include "host/dialog/VelDlgSelectorList.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelRmaColorSlider.h"
#include "host/dialog/VelRmaImageSelector.h"
#include "host/dialog/VelRmaScalarSlider.h"
#include "host/dialog/VelRmaScalarWheel.h"
#include "host/dialog/VelUserInput.h"
#include "tests/dialog/DialogFixtures.h"
#include "tests/system/CaseTable.h"

#include <gtest/gtest.h>

#include <functional>

using WidgetTree = DialogTest;

// Builds small widget trees under the fixture's Root and compares what the widgets, the ledger of
// live objects and recording observers report with exact expected values. A widget belongs to the
// parent passed to its constructor, so the tests create children with bare new and rely on the
// parent, or on the delayed destruction queue, to delete them. Simulated user input finds its
// target by a path below Root, runs the subscribed callbacks, and has emptied the destruction
// queue by the time it returns. Two table-driven suites, one for metaclass chains and one for path
// lookup, run the same checks over rows of cases.
TEST_F(WidgetTree, ChildrenAreDestroyedWithTheirParentLastCreatedFirst) {
    RecordingObserver observer;
    auto* frame = new VelDlgFrame(Root, "frame", 0);
    new VelDlgLabel(frame, "first", 0);
    auto* inner = new VelDlgFrame(frame, "inner", 0);
    new VelDlgCheckButton(inner, "check", 0);
    new VelDlgLabel(frame, "last", 0);
    EXPECT_EQ(1u, VelObjectLedger::LiveObjectsOf("VelDlgCheckButton").size());
    EXPECT_EQ(3u, frame->GetChildren().size());
    EXPECT_EQ(Root, frame->GetFather());

    // The observer is limited to the frame and what lies below it, and is added after the tree is
    // built, so the list below holds destructions alone.
    VelDialogEvents::AddObserver(&observer, frame);
    delete frame;
    // Children go in reverse creation order, each subtree before its own root: "last", then
    // "check" ahead of "inner", then "first", and the frame at the end. Every line still carries
    // the full path, so a widget must be reported while its ancestors can still be named.
    EXPECT_EQ((std::vector<std::string>{
                  "destroyed VelDlgLabel window/frame/last",
                  "destroyed VelDlgCheckButton window/frame/inner/check",
                  "destroyed VelDlgFrame window/frame/inner",
                  "destroyed VelDlgLabel window/frame/first",
                  "destroyed VelDlgFrame window/frame",
              }),
              observer.Lines);
    EXPECT_TRUE(Root->GetChildren().empty());
    EXPECT_TRUE(VelObjectLedger::LiveObjectsOf("VelDlgCheckButton").empty());
    // The root observer went with its root.
    observer.Lines.clear();
    Root->SetTitle("after");
    EXPECT_TRUE(observer.Lines.empty());
}

// Siblings are linked to each other: a child leaving from the front, the middle or the back
// leaves the others in creation order, walked either way.
TEST_F(WidgetTree, AChildLeavingKeepsItsSiblingsInOrder) {
    // Leaving is an index into the four labels in creation order, and Left holds the names that
    // must remain. Leaving 2 removes "c" and leaves a, b, d.
    struct Case {
        const char* Name;
        int Leaving;
        std::vector<std::string> Left;
    };
    for (const Case& c : std::vector<Case>{{"first", 0, {"b", "c", "d"}},
                                           {"middle", 2, {"a", "b", "d"}},
                                           {"last", 3, {"a", "b", "c"}}}) {
        SCOPED_TRACE(c.Name);
        // Each case gets a frame of its own, deleted at the end of the pass, so the name "frame"
        // can be reused and Root ends up empty.
        auto* frame = new VelDlgFrame(Root, "frame", 0);
        std::vector<VelDialog*> made;
        for (const char* name : {"a", "b", "c", "d"})
            made.push_back(new VelDlgLabel(frame, name, 0));
        // A child deleted directly must unlink itself from its parent and siblings. Its entry in
        // made dangles from here on and must not be used.
        delete made[c.Leaving];
        std::vector<std::string> forwards, backwards;
        for (VelDialog* child = frame->GetFirstChild(); child; child = child->GetNextSibling())
            forwards.push_back(child->GetName().Str());
        // Names met on the way back are inserted at the front, so a correct backward walk gives
        // the same order as the forward one and both can be compared with Left.
        for (VelDialog* child = frame->GetLastChild(); child; child = child->GetPreviousSibling())
            backwards.insert(backwards.begin(), child->GetName().Str());
        EXPECT_EQ(c.Left, forwards);
        EXPECT_EQ(c.Left, backwards);
        // A new child still goes last.
        new VelDlgLabel(frame, "e", 0);
        EXPECT_EQ("e", frame->GetChildren().back()->GetName());
        delete frame;
    }
    EXPECT_EQ(nullptr, Root->GetFirstChild());
}

// Widgets with the same icons share them; icons that differ only by a null name against an
// empty one, or by their mode, are kept apart.
TEST_F(WidgetTree, IconNamesAreKeptAsGiven) {
    // The buttons differ in one respect at a time: nullPressed and emptyPressed in the pressed
    // icon, emptyPressed and otherMode in the mode. The button called same repeats the arguments
    // of nullPressed exactly.
    auto* nullPressed = new VelDlgPushButton(Root, "nullPressed", 0);
    auto* emptyPressed = new VelDlgPushButton(Root, "emptyPressed", 0);
    auto* otherMode = new VelDlgPushButton(Root, "otherMode", 0);
    auto* same = new VelDlgPushButton(Root, "same", 0);
    // The cast builds a null VelString from a null character pointer, which IsNull tells apart
    // from the empty string given to the next button.
    nullPressed->SetIconName("I_A", VelString(static_cast<const char*>(nullptr)), "I_C", "", 1);
    emptyPressed->SetIconName("I_A", "", "I_C", "", 1);
    otherMode->SetIconName("I_A", "", "I_C", "", 2);
    same->SetIconName("I_A", VelString(static_cast<const char*>(nullptr)), "I_C", "", 1);
    EXPECT_TRUE(nullPressed->GetIconNames().Pressed.IsNull());
    EXPECT_FALSE(emptyPressed->GetIconNames().Pressed.IsNull());
    EXPECT_EQ(1, emptyPressed->GetIconNames().Mode);
    EXPECT_EQ(2, otherMode->GetIconNames().Mode);
    EXPECT_TRUE(same->GetIconNames().Pressed.IsNull());
    EXPECT_EQ("I_C", same->GetIconNames().Selected);
    // Setting new icons leaves the others' alone.
    same->SetIconName("I_B", "", "", "", 0);
    EXPECT_EQ("I_B", same->GetIconNames().Normal);
    // nullPressed was given the same icons as the button just changed, so this would fail if the
    // change were written into a shared set of icons.
    EXPECT_EQ("I_A", nullPressed->GetIconNames().Normal);
}

// The sender of a notification asks for its own destruction while its callback is running. It must
// stay usable until the callback ends and be gone once the simulated press returns.
TEST_F(WidgetTree, ACallbackCanRequestTheDestructionOfItsOwnSender) {
    auto* panel = new TestPanel(Root, "panel", &Log);
    auto* dialog = new TestForwardingDialog(panel, "dialog");
    // A VelDlgWindow starts hidden, so the dialog is shown before the user input reaches it.
    dialog->SetVisibility(VelDlgShown);
    bool queuedDuringTheCallback = false;
    std::string nameDuringTheCallback;
    panel->AddAnalyseNotificationCB(
        dialog, dialog->GetDiaOKNotification(),
        [&](VelCommand* sender, VelNotification*, void*) {
            // The cast is unchecked and holds because this callback is subscribed for the dialog
            // alone.
            auto* from = static_cast<VelDialog*>(sender);
            // Asking twice must still destroy the widget once and leave nothing in the queue,
            // which the count of zero after the press confirms.
            from->RequestDelayedDestruction();
            from->RequestDelayedDestruction();
            // Still whole: the destruction waits until the user action has returned.
            queuedDuringTheCallback = VelDialogEvents::IsDestructionQueued(from);
            // A flush from inside a user action must not destroy the sender: the next two
            // statements still read and change it.
            VelDialogEvents::FlushDelayedDestructions();
            // The name is copied into a std::string because the dialog no longer exists when it is
            // compared.
            nameDuringTheCallback = from->GetName().CastToCharPtr();
            from->SetTitle("closing");
        },
        nullptr);

    ASSERT_TRUE(VelUserInput::PressOK(Root, "panel/dialog"));
    EXPECT_TRUE(queuedDuringTheCallback);
    EXPECT_EQ("dialog", nameDuringTheCallback);
    EXPECT_TRUE(panel->GetChildren().empty());
    EXPECT_TRUE(VelObjectLedger::LiveObjectsOf("TestForwardingDialog").empty());
    EXPECT_EQ(0u, VelDialogEvents::GetQueuedDestructionCount());
    // The panel outlives the dialog, so its subscription to the dialog's notification has to be
    // dropped along with the sender.
    EXPECT_EQ(0, panel->GetSubscriptionCount());
}

TEST_F(WidgetTree, RequestsOutsideAUserActionWaitForTheNextOneOrAFlush) {
    auto* label = new VelDlgLabel(Root, "label", 0);
    auto* button = new VelDlgPushButton(Root, "button", 0);
    // With no user action in progress the request only queues the label, so Root still has both
    // children on the next line.
    label->RequestDelayedDestruction();
    EXPECT_EQ(2u, Root->GetChildren().size());
    // The press has nothing to do with the label, yet finishing any user action empties the queue:
    // the label goes and the button stays.
    ASSERT_TRUE(VelUserInput::PressPushButton(Root, "button"));
    EXPECT_EQ(std::vector<VelDialog*>{button}, Root->GetChildren());

    button->RequestDelayedDestruction();
    EXPECT_TRUE(VelDialogEvents::IsDestructionQueued(button));
    VelDialogEvents::FlushDelayedDestructions();
    EXPECT_TRUE(Root->GetChildren().empty());

    // A callback of a notification that a program raises is no user action either.
    auto* check = new VelDlgCheckButton(Root, "check", 0);
    Root->AddAnalyseNotificationCB(
        check, check->GetChkBModifyNotification(),
        [](VelCommand* sender, VelNotification*, void*) {
            static_cast<VelDialog*>(sender)->RequestDelayedDestruction();
        },
        nullptr);
    // The last argument of 1 makes the state change raise the modify notification, so the callback
    // runs inside this call. No user action encloses it, and the check button is therefore still
    // there afterwards.
    check->SetState(VelDlgChecked, 1);
    EXPECT_EQ(std::vector<VelDialog*>{check}, Root->GetChildren());
    VelDialogEvents::FlushDelayedDestructions();
    // This also proves that the callback ran: without its request the flush would have left the
    // check button in place.
    EXPECT_TRUE(Root->GetChildren().empty());

    // A queued widget destroyed with its parent leaves the queue.
    auto* frame = new VelDlgFrame(Root, "frame", 0);
    (new VelDlgLabel(frame, "inner", 0))->RequestDelayedDestruction();
    // Both the frame and its inner label are now queued. Deleting the frame must remove both
    // entries, or a later flush would reach widgets that no longer exist.
    frame->RequestDelayedDestruction();
    delete frame;
    EXPECT_EQ(0u, VelDialogEvents::GetQueuedDestructionCount());
}

// One case of the metaclass suite: how to make a widget, the class names expected from it, and a
// class it must not claim to be.
struct ChainRow {
    std::string Label;
    // Takes the parent for the new widget, which may be null. The caller has to delete a widget
    // made without a parent.
    std::function<VelDialog*(VelDialog*)> Make;
    // Runs from the widget's own class down to the root of the hierarchy, so the front entry is
    // also the name that IsA must return.
    std::vector<std::string> Chain;
    std::string NotAKindOf;
};
VEL_PRINT_CASE_AS_LABEL(ChainRow)

class MetaclassChains : public LedgerTest, public ::testing::WithParamInterface<ChainRow> {};

// Checks one chain in two ways: by following the metaclass objects from base to base, and by
// asking IsAKindOf for each name. The two must agree.
TEST_P(MetaclassChains, FollowTheToolkitHierarchy) {
    const ChainRow& row = GetParam();
    // No parent is given, so nothing else owns the widget and the test deletes it at the end.
    VelDialog* widget = row.Make(nullptr);
    ASSERT_NE(nullptr, widget);
    EXPECT_STREQ(row.Chain.front().c_str(), widget->IsA());
    EXPECT_STREQ(row.Chain.front().c_str(), widget->GetMetaObject()->GetName());
    std::vector<std::string> chain;
    // The walk ends at the class whose GetBase is null, so a base missing from the row or one too
    // many makes the comparison fail.
    for (const VelMetaClass* meta = widget->GetMetaObject(); meta; meta = meta->GetBase())
        chain.push_back(meta->GetName());
    EXPECT_EQ(row.Chain, chain);
    for (const std::string& name : row.Chain)
        EXPECT_TRUE(widget->IsAKindOf(name.c_str())) << name;
    EXPECT_FALSE(widget->IsAKindOf(row.NotAKindOf.c_str()));
    delete widget;
}

namespace {
// The end shared by the toolkit widgets' chains. It is defined before the table because objects at
// namespace scope in one file are initialised in order of definition.
const std::vector<std::string> Base{"VelDialog", "VelCommand", "VelBaseUnknown"};

// Appends the shared bases to the classes above them. Chain({"VelDlgLabel", "VelDlgControl"})
// gives VelDlgLabel, VelDlgControl, VelDialog, VelCommand, VelBaseUnknown. The argument is taken
// by value, so it can be extended and returned.
std::vector<std::string> Chain(std::vector<std::string> top) {
    top.insert(top.end(), Base.begin(), Base.end());
    return top;
}

// Makes a factory for widgets whose constructor takes a parent, a name and one last number. The
// parent is supplied only when the factory is called.
template <class Widget> std::function<VelDialog*(VelDialog*)> Plain() {
    return [](VelDialog* parent) { return new Widget(parent, "widget", 0); };
}
// The same for constructors that take two more numbers after the name, as the sliders and the
// wheel do.
template <class Widget> std::function<VelDialog*(VelDialog*)> Sized() {
    return [](VelDialog* parent) { return new Widget(parent, "widget", 120, 16, 0); };
}
} // namespace

// The last entry of a row is usually a close relative, such as Combo against SelectorList, so that
// a match on a shared base is not mistaken for a match on the class itself.
INSTANTIATE_TEST_SUITE_P(
    Toolkit, MetaclassChains,
    ::testing::Values(
        ChainRow{"Frame", Plain<VelDlgFrame>(), Chain({"VelDlgFrame"}), "VelDlgControl"},
        ChainRow{"Label", Plain<VelDlgLabel>(), Chain({"VelDlgLabel", "VelDlgControl"}),
                 "VelDlgFrame"},
        ChainRow{"CheckButton", Plain<VelDlgCheckButton>(),
                 Chain({"VelDlgCheckButton", "VelDlgControl"}), "VelDlgLabel"},
        ChainRow{"Editor", Plain<VelDlgEditor>(), Chain({"VelDlgEditor", "VelDlgControl"}),
                 "VelDlgSpinner"},
        ChainRow{"Spinner", Plain<VelDlgSpinner>(), Chain({"VelDlgSpinner", "VelDlgControl"}),
                 "VelDlgEditor"},
        ChainRow{"Combo", Plain<VelDlgCombo>(), Chain({"VelDlgCombo", "VelDlgControl"}),
                 "VelDlgSelectorList"},
        ChainRow{"SelectorList", Plain<VelDlgSelectorList>(),
                 Chain({"VelDlgSelectorList", "VelDlgControl"}), "VelDlgCombo"},
        ChainRow{"PushButton", Plain<VelDlgPushButton>(),
                 Chain({"VelDlgPushButton", "VelDlgControl"}), "VelDlgPushItem"},
        ChainRow{"ContextualMenu", Plain<VelDlgContextualMenu>(), Chain({"VelDlgContextualMenu"}),
                 "VelDlgControl"},
        ChainRow{"PushItem", Plain<VelDlgPushItem>(), Chain({"VelDlgPushItem"}),
                 "VelDlgPushButton"},
        ChainRow{"Window", Plain<VelDlgWindow>(), Chain({"VelDlgWindow"}), "VelDlgDialog"},
        ChainRow{"Dialog", Plain<VelDlgDialog>(), Chain({"VelDlgDialog", "VelDlgWindow"}),
                 "VelDlgFrame"},
        ChainRow{"ScalarSlider", Sized<VelRmaScalarSlider>(),
                 Chain({"VelRmaScalarSlider", "VelRmaScalarControl", "VelDlgFrame"}),
                 "VelRmaScalarWheel"},
        ChainRow{"ScalarWheel", Sized<VelRmaScalarWheel>(),
                 Chain({"VelRmaScalarWheel", "VelRmaScalarControl", "VelDlgFrame"}),
                 "VelRmaScalarSlider"},
        ChainRow{"ColorSlider", Sized<VelRmaColorSlider>(),
                 Chain({"VelRmaColorSlider", "VelDlgFrame"}), "VelRmaScalarControl"},
        ChainRow{"ImageSelector",
                 [](VelDialog* parent) -> VelDialog* {
                     // The constant gives the third argument the type unsigned char, where a
                     // literal 0 would be an int.
                     const unsigned char flags = 0;
                     return new VelRmaImageSelector(parent, "widget", flags, 0xc0000);
                 },
                 Chain({"VelRmaImageSelector", "VelDlgFrame"}), "VelDlgEditor"},
        ChainRow{"ClientFrame",
                 [](VelDialog* parent) -> VelDialog* { return new TestPanel(parent, "widget"); },
                 Chain({"TestPanel", "VelDlgFrame"}), "VelDlgDialog"},
        ChainRow{"ClientDialog",
                 [](VelDialog* parent) -> VelDialog* {
                     // This row spells out its chain instead of calling Chain(), because the
                     // metaclass of this class names VelBaseUnknown directly as its base.
                     // IsAKindOf therefore denies VelDlgDialog, although the object converts to
                     // VelDialog*.
                     return new TestForwardingDialog(parent, "widget");
                 },
                 {"TestForwardingDialog", "VelBaseUnknown"},
                 "VelDlgDialog"}),
    CaseLabel());

// Metaclasses are compared by address here, not by name: the static accessor, an instance and a
// derived class's base link must all lead to the same object.
TEST_F(WidgetTree, EachClassHasOneMetaclass) {
    auto* spinner = new VelDlgSpinner(Root, "spinner", 0);
    EXPECT_EQ(VelDlgSpinner::MetaObject(), spinner->GetMetaObject());
    EXPECT_EQ(VelDlgControl::MetaObject(), VelDlgSpinner::MetaObject()->GetBase());
    // The spinner's notification is a plain VelNotification and has no metaclass of its own.
    EXPECT_EQ(VelNotification::MetaObject(),
              spinner->GetSpinnerModifyNotification()->GetMetaObject());
    EXPECT_TRUE(spinner->GetSpinnerModifyNotification()->IsAKindOf("VelBaseUnknown"));
}

// The names form a list that starts with the most derived entry and stops at VelDialog. It is not
// the metaclass chain: the client dialog's chain skips the toolkit classes, yet its resource files
// include them.
TEST_F(WidgetTree, ResourceFilesFollowTheToolkitClasses) {
    auto* dialog = new VelDlgDialog(Root, "dialog", 0);
    auto* client = new TestForwardingDialog(Root, "client");
    auto* panel = new TestPanel(Root, "panel");
    const auto files = [](const VelDialog* widget) {
        std::vector<std::string> names;
        // Starts at -1 and runs past the end on purpose, giving seven entries per widget, so
        // indexes outside the list are checked as well.
        for (int index = -1; index < 6; ++index) {
            const VelString name = widget->GetResourceFilename(index);
            names.push_back(name.IsNull() ? "(null)" : name.CastToCharPtr());
        }
        return names;
    };
    EXPECT_EQ((std::vector<std::string>{"(null)", "VelDlgDialog", "VelDlgWindow", "VelDialog",
                                        "(null)", "(null)", "(null)"}),
              files(dialog));
    // A client dialog answers with its own name at both -1 and 0, which moves the toolkit names
    // down by one: VelDlgDialog is at 1 here and at 0 for a plain dialog.
    EXPECT_EQ(
        (std::vector<std::string>{"TestForwardingDialog", "TestForwardingDialog", "VelDlgDialog",
                                  "VelDlgWindow", "VelDialog", "(null)", "(null)"}),
        files(client));
    // The client frame's own name does not appear. Index 0 is already its toolkit base,
    // VelDlgFrame, and index -1 is null.
    EXPECT_EQ((std::vector<std::string>{"(null)", "VelDlgFrame", "VelDialog", "(null)", "(null)",
                                        "(null)", "(null)"}),
              files(panel));
}

TEST_F(WidgetTree, WidgetsStartWithTheToolkitDefaults) {
    auto* label = new VelDlgLabel(Root, "label", 0x5);
    auto* window = new VelDlgWindow(Root, "window", 0);
    EXPECT_EQ(0x5u, label->GetStyle());
    EXPECT_TRUE(label->GetTitle().IsNull());
    EXPECT_TRUE(label->GetShortHelp().IsNull());
    EXPECT_FALSE(label->GetIconNames().IsSet);
    EXPECT_FALSE(label->GetGridConstraints().IsSet);
    EXPECT_EQ(VelDlgSensitive, label->GetSensitivity());
    EXPECT_EQ(VelDlgShown, label->GetVisibility());
    // Windows are the exception: a label is shown from the start, a window stays hidden until it
    // is asked for.
    EXPECT_EQ(VelDlgHidden, window->GetVisibility());
    auto* spinner = new VelDlgSpinner(Root, "spinner", 0);
    double min = 0, max = 0, step = 0;
    spinner->GetMinMaxStep(min, max, step);
    EXPECT_EQ((std::vector<double>{-1e6, 1e6, 1.0, 0.0}),
              (std::vector<double>{min, max, step, spinner->GetValue()}));
    // The slider's range differs from the spinner's and the wheel's. As min, max and step are
    // reused, a call that failed to fill them would leave the previous widget's values and be
    // noticed.
    auto* slider = new VelRmaScalarSlider(Root, "slider", 120, 16, 0);
    slider->GetMinMaxStep(min, max, step);
    EXPECT_EQ((std::vector<double>{0.0, 1.0, 0.01}), (std::vector<double>{min, max, step}));
    auto* wheel = new VelRmaScalarWheel(Root, "wheel", 120, 16, 0);
    wheel->GetMinMaxStep(min, max, step);
    EXPECT_EQ((std::vector<double>{-1e6, 1e6, 1.0}), (std::vector<double>{min, max, step}));
    EXPECT_EQ(VelDlgUnchecked, (new VelDlgCheckButton(Root, "check", 0))->GetState());
    // -1 stands for no selected line.
    EXPECT_EQ(-1, (new VelDlgCombo(Root, "combo", 0))->GetSelect());
}

TEST_F(WidgetTree, ListsKeepTheirLinesAndSelections) {
    auto* combo = new VelDlgCombo(Root, "combo", 0);
    const VelUnicodeString labels[] = {"low", "mid", "high"};
    combo->SetLine(labels, 3, -1, 0x40);
    const VelUnicodeString replacement[] = {"MID", "HIGH", "TOP"};
    combo->SetLine(replacement, 3, 1, 0x41);
    EXPECT_EQ(4, combo->GetLineCount());
    EXPECT_EQ((std::vector<std::string>{"low", "MID", "HIGH", "TOP"}),
              (std::vector<std::string>{
                  combo->GetLine(0).CastToCharPtr(), combo->GetLine(1).CastToCharPtr(),
                  combo->GetLine(2).CastToCharPtr(), combo->GetLine(3).CastToCharPtr()}));
    EXPECT_TRUE(combo->GetLine(4).IsNull());
    combo->SetSelect(2, 0);
    EXPECT_EQ(2, combo->GetSelect());
    combo->SetSelect(7, 0);
    EXPECT_EQ(-1, combo->GetSelect());

    auto* list = new VelDlgSelectorList(Root, "list", 0);
    for (const char* line : {"a", "b", "c"})
        list->SetLine(line, -1, 0x40);
    const int chosen[] = {2, 0, 2, 9};
    list->SetSelect(chosen, 4, 0);
    // Room for one index only. The return value is still the full count of 2, while just the
    // lowest selected line, 0, is stored; -7 shows whether anything was written.
    int lines[1] = {-7};
    EXPECT_EQ(2, list->GetSelect(lines, 1));
    EXPECT_EQ(0, lines[0]);
    EXPECT_EQ(2, list->GetSelectCount());
    // A null buffer is accepted whatever size is stated, which lets a caller ask for the count
    // first.
    EXPECT_EQ(2, list->GetSelect(nullptr, 5));
    // No indexes at all means an empty selection, not an unchanged one.
    list->SetSelect(nullptr, 0, 0);
    EXPECT_EQ(0, list->GetSelectCount());
}

// One lookup, tried from the fixture's root.
struct PathRow {
    std::string Label;
    std::string Path;
    /// The path of the widget found, "" for the root, or a part of the problem when none is.
    std::string Expected;
    // Decides how Expected is read: as the complete path of the widget when true, as text
    // contained in the problem when false.
    bool Found;
};
VEL_PRINT_CASE_AS_LABEL(PathRow)

class PathLookup : public DialogTest, public ::testing::WithParamInterface<PathRow> {
protected:
    // window
    //   shaderFrame
    //     frame         booleanCheck
    //     frame         scalarSlider
    //     frame         frame/stringEditor
    void SetUp() override {
        // Has to come first, since the widgets below are created under Root.
        DialogTest::SetUp();
        auto* shader = new VelDlgFrame(Root, "shaderFrame", 0);
        new VelDlgCheckButton(new VelDlgFrame(shader, "frame", 0), "booleanCheck", 0);
        new VelRmaScalarSlider(new VelDlgFrame(shader, "frame", 0), "scalarSlider", 120, 16, 0);
        auto* third = new VelDlgFrame(shader, "frame", 0);
        // The inner frame is the only child of the third one, so its own path segment needs no
        // rank.
        new VelDlgEditor(new VelDlgFrame(third, "frame", 0), "stringEditor", 0);
    }
};

// Looks a path up, then turns the widget found back into a path. That path carries a rank such as
// frame[2] wherever siblings share a name, so looking it up again must reach the same widget.
TEST_P(PathLookup, FindsTheFirstMatchInCreationOrder) {
    const PathRow& row = GetParam();
    std::string problem;
    VelDialog* found = VelDialogPath::Find(Root, row.Path, &problem);
    if (!row.Found) {
        EXPECT_EQ(nullptr, found);
        EXPECT_NE(std::string::npos, problem.find(row.Expected)) << problem;
        // Nothing was found, so there is no widget for the checks below.
        return;
    }
    ASSERT_NE(nullptr, found) << problem;
    EXPECT_EQ(row.Expected, VelDialogPath::Of(found, Root));
    EXPECT_EQ(found, VelDialogPath::Find(Root, VelDialogPath::Of(found, Root)));
}

// Ranks count from 1 among siblings of the same name. For shaderFrame/frame/scalarSlider the first
// frame holds only booleanCheck, so the search goes on to the second and yields frame[2]. A
// written rank fixes the choice: frame[1]/scalarSlider fails. An entirely empty path is the root,
// but an empty segment within a path is an error.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathLookup,
    ::testing::Values(
        PathRow{"EmptyPathIsTheRoot", "", "", true},
        PathRow{"FirstOfDuplicates", "shaderFrame/frame", "shaderFrame/frame[1]", true},
        PathRow{"BacktracksToTheFrameThatHoldsTheRest", "shaderFrame/frame/scalarSlider",
                "shaderFrame/frame[2]/scalarSlider", true},
        PathRow{"NestedDuplicates", "shaderFrame/frame/frame/stringEditor",
                "shaderFrame/frame[3]/frame/stringEditor", true},
        PathRow{"RankedSegment", "shaderFrame/frame[3]", "shaderFrame/frame[3]", true},
        PathRow{"RankedSegmentDoesNotBacktrack", "shaderFrame/frame[1]/scalarSlider",
                "nothing called \"scalarSlider\" under \"window/shaderFrame/frame[1]\"", false},
        PathRow{"RankPastTheDuplicates", "shaderFrame/frame[4]",
                "nothing called \"frame[4]\" under \"window/shaderFrame\"", false},
        PathRow{"UnknownName", "shaderFrame/frame/nothing",
                "no widget \"shaderFrame/frame/nothing\" under \"window\"", false},
        PathRow{"RootNameIsNotPartOfThePath", "window/shaderFrame",
                "nothing called \"window\" under \"window\"", false},
        PathRow{"EmptySegment", "shaderFrame//frame", "has an empty segment", false},
        PathRow{"TrailingSlash", "shaderFrame/", "has an empty segment", false}),
    CaseLabel());

// Follows one sequence of events with two observers, one for everything and one for the panel's
// subtree. Creations carry the final class, TestPanel and not VelDlgFrame, so they cannot be
// reported from within a base constructor.
TEST_F(WidgetTree, ObserversSeeCreationsWithTheirFinalClassChangesAndDestructions) {
    RecordingObserver all;
    RecordingObserver underPanel;
    VelDialogEvents::AddObserver(&all);
    auto* other = new VelDlgLabel(Root, "other", 0);
    auto* panel = new TestPanel(Root, "panel");
    VelDialogEvents::AddObserver(&underPanel, panel);
    auto* button = new VelDlgPushButton(panel, "button", 0);
    button->SetTitle("Press");
    // This label is outside the panel, so the change appears in the first list only.
    other->SetVisibility(VelDlgHidden);
    // The callback is empty because only the delivery matters: the notify line names the
    // subscriber, window. The panel's observer sees it too, as the sender lies under the panel
    // although the subscriber does not.
    Root->AddAnalyseNotificationCB(
        button, button->GetPushBActivateNotification(), [](VelCommand*, VelNotification*, void*) {},
        nullptr);
    ASSERT_TRUE(VelUserInput::PressPushButton(Root, "panel/button"));
    delete panel;
    // Removed before the label is deleted, so that destruction is absent from the list. It also
    // has to be removed because the observer is a local variable and Root outlives it.
    VelDialogEvents::RemoveObserver(&all);
    delete other;

    EXPECT_EQ((std::vector<std::string>{
                  "created VelDlgLabel window/other",
                  "created TestPanel window/panel",
                  "created VelDlgPushButton window/panel/button",
                  "changed VelDlgPushButton window/panel/button title",
                  "changed VelDlgLabel window/other visibility",
                  "notify PushBActivate -> window",
                  "destroyed VelDlgPushButton window/panel/button",
                  "destroyed TestPanel window/panel",
              }),
              all.Lines);
    // The panel's creation was not yet reported when its observer came.
    EXPECT_EQ((std::vector<std::string>{
                  "created TestPanel window/panel",
                  "created VelDlgPushButton window/panel/button",
                  "changed VelDlgPushButton window/panel/button title",
                  "notify PushBActivate -> window",
                  "destroyed VelDlgPushButton window/panel/button",
                  "destroyed TestPanel window/panel",
              }),
              underPanel.Lines);
}
