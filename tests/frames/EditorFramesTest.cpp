// What every typed parameter editor does the same way, checked on each of them and on each of
// their widget choices: how CreateFrame builds (or refuses to build) the frame, the reference
// the frame holds, the sensitivity it passes on, the one write per notification, and what it
// does when the parameter cannot be read or written, or memory runs short.
#include "host/dialog/VelDialogDump.h"
#include "host/dialog/VelUserInput.h"
#include "host/objects/VelAllocationFaults.h"
#include "tests/frames/FrameFixture.h"
#include "tests/system/CaseTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Action = std::function<VelUserInputResult(VelDialog* root, const std::string& frame)>;

/// One editor: a parameter type with the resources that choose its widget.
struct Editor {
    std::string Label;
    const char* Type;
    /// The body of the parameter's table in the resource catalog.
    const char* Resources;
    const char* FrameClass;
    std::uint64_t FrameStyle;
    /// The widgets the frame passes its sensitivity to, in that order (paths under the frame).
    std::vector<std::string> Widgets;
    /// Widgets under the frame that keep their own sensitivity.
    std::vector<std::string> Untouched;
    /// The property under which a widget's shown value changes (VelDialogEvent::Property).
    const char* ValueProperty;
    /// One change by a person: one notification that the frame listens to, or for a widget that
    /// is dragged, one drag notification and the release.
    Action Change;
    /// A drag through three positions (three drag notifications and a release), for widgets
    /// that are dragged; empty otherwise.
    Action Drag;
    /// What the drag writes at each notification, as ProbeParameter records it.
    std::vector<std::string> DragWrites;
    /// Whether the frame reads the widget, unit or range through the parameter's dialog.
    bool AsksTheDialog;
};
VEL_PRINT_CASE_AS_LABEL(Editor)

Action Toggle(const char* widget) {
    return [widget](VelDialog* root, const std::string& frame) {
        return VelUserInput::ToggleCheckButton(root, frame + "/" + widget);
    };
}
Action Type(const char* widget, double value) {
    return [widget, value](VelDialog* root, const std::string& frame) {
        return VelUserInput::TypeSpinnerValue(root, frame + "/" + widget, value);
    };
}
Action Slide(const char* widget, std::vector<double> positions) {
    return [widget, positions](VelDialog* root, const std::string& frame) {
        return VelUserInput::DragSlider(root, frame + "/" + widget, positions);
    };
}

const Editor Editors[] = {
    {"Boolean",
     "VelRmaBoolean",
     "",
     "VelRmaParameterBooleanFrame",
     0xc0000,
     {"booleanCheck"},
     {},
     "state",
     Toggle("booleanCheck"),
     nullptr,
     {},
     false},
    {"Color",
     "VelRmaColor",
     "",
     "VelRmaParameterColorFrame",
     0xc0000,
     {"colorSlider"},
     {},
     "color",
     [](VelDialog* root, const std::string& frame) {
         return VelUserInput::PickColor(root, frame + "/colorSlider", {{0.25f, 0.5f, 0.75f}});
     },
     [](VelDialog* root, const std::string& frame) {
         return VelUserInput::PickColor(root, frame + "/colorSlider",
                                        {{0.25f, 0, 0}, {0.5f, 0, 0}, {0.75f, 0, 0}});
     },
     // The probe's colour reads (0, 0, 0, 0): the alpha it holds is kept.
     {"0.25 0 0 0", "0.5 0 0 0", "0.75 0 0 0", "0.75 0 0 0"},
     false},
    {"IntegerCombo",
     "VelRmaInteger",
     "Widget = \"combo\"\nMin = \"0\"\nMax = \"4\"",
     "VelRmaParameterIntegerFrame",
     0xc0000,
     {"integerCombo"},
     {},
     "selected",
     [](VelDialog* root, const std::string& frame) {
         return VelUserInput::ChooseComboLine(root, frame + "/integerCombo", 2);
     },
     nullptr,
     {},
     true},
    {"IntegerSlider",
     "VelRmaInteger",
     "Widget = \"slider\"",
     "VelRmaParameterIntegerFrame",
     0xc0000,
     {"integerSlider"},
     {},
     "value",
     Slide("integerSlider", {30}),
     Slide("integerSlider", {10.5, 20.2, 30.9}),
     {"10", "20", "30", "30"},
     true},
    {"IntegerSpinner",
     "VelRmaInteger",
     "",
     "VelRmaParameterIntegerFrame",
     0xc0000,
     {"integerSpinner"},
     {},
     "value",
     Type("integerSpinner", 12),
     nullptr,
     {},
     true},
    {"ScalarSlider",
     "VelRmaScalar",
     "Widget = \"slider\"",
     "VelRmaParameterScalarFrame",
     0xc0000,
     {"scalarSlider"},
     {},
     "value",
     Slide("scalarSlider", {0.5}),
     Slide("scalarSlider", {0.25, 0.5, 0.75}),
     {"0.25", "0.5", "0.75", "0.75"},
     true},
    {"ScalarWheel",
     "VelRmaScalar",
     "Widget = \"wheel\"",
     "VelRmaParameterScalarFrame",
     0xc0000,
     {"scalarWheel"},
     {},
     "value",
     Slide("scalarWheel", {2.5}),
     Slide("scalarWheel", {-1.5, 2.5, 4}),
     {"-1.5", "2.5", "4", "4"},
     true},
    {"ScalarSpinner",
     "VelRmaScalar",
     "",
     "VelRmaParameterScalarFrame",
     0xc0000,
     {"scalarSpinner"},
     {},
     "value",
     Type("scalarSpinner", 1.5),
     nullptr,
     {},
     true},
    {"String",
     "VelRmaString",
     "",
     "VelRmaParameterStringFrame",
     0xc0000,
     {"frame/stringEditor"},
     {"frame"},
     "text",
     [](VelDialog* root, const std::string& frame) {
         return VelUserInput::TypeText(root, frame + "/frame/stringEditor", "typed");
     },
     nullptr,
     {},
     false},
    {"Texture",
     "VelRmaTexture",
     "",
     "VelRmaParameterTextureFrame",
     0xc0000,
     {"textureSelector"},
     {},
     "imageName",
     [](VelDialog* root, const std::string& frame) {
         return VelUserInput::ChooseImage(root, frame + "/textureSelector", "stone.png");
     },
     nullptr,
     {},
     false},
    {"Vector",
     "VelRmaVector",
     "",
     "VelRmaParameterVectorFrame",
     0xc0001,
     {"xSpinner", "ySpinner", "zSpinner"},
     {"xLabel", "yLabel", "zLabel"},
     "value",
     Type("zSpinner", 2),
     nullptr,
     {},
     true},
    {"Vector2d",
     "VelRmaVector",
     "Widget = \"vector2d\"",
     "VelRmaParameterVectorFrame",
     0xc0001,
     {"xSpinner", "ySpinner"},
     {"xLabel", "yLabel"},
     "value",
     Type("ySpinner", 2),
     nullptr,
     {},
     true},
};

class EditorFrame : public FrameTest, public ::testing::WithParamInterface<Editor> {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        Catalogs->Resources("Glossy", std::string("[p]\n") + GetParam().Resources + "\n");
    }
};

/// Records the changes of one property of any widget.
class PropertyWatcher : public VelDialogObserver {
public:
    explicit PropertyWatcher(std::string property) : Property(std::move(property)) {}
    void OnWidget(const VelDialogEvent& event) override {
        if (event.Kind == VelDialogEvent::Changed && event.Property == Property)
            Paths.push_back(event.GetPath());
    }
    std::string Property;
    std::vector<std::string> Paths;
};

} // namespace

TEST_P(EditorFrame, IsBuiltAsAParameterFrameInTheParent) {
    const Editor& editor = GetParam();
    VelRmaParameterObject* parameter = Add("p", editor.Type);
    const long references = parameter->GetRefCount();
    auto* sibling = new VelDlgFrame(Root, "sibling", 0);

    VelDlgFrame* frame = Build(parameter);
    ASSERT_TRUE(frame);
    EXPECT_STREQ(editor.FrameClass, frame->IsA());
    EXPECT_TRUE(frame->IsAKindOf("VelRmaParameterFrame"));
    EXPECT_TRUE(frame->IsAKindOf("VelDlgFrame"));
    EXPECT_TRUE(frame->IsAKindOf(editor.FrameClass));
    EXPECT_FALSE(frame->IsAKindOf("VelRmaParameterDialog"));
    EXPECT_EQ("frame", frame->GetName());
    EXPECT_EQ(editor.FrameStyle, frame->GetStyle());
    // The caller places the frame: it is the parent's last child, outside any grid.
    EXPECT_EQ(Root, frame->GetParent());
    ASSERT_EQ(2u, Root->GetChildren().size());
    EXPECT_EQ(sibling, Root->GetChildren()[0]);
    EXPECT_EQ(frame, Root->GetChildren()[1]);
    EXPECT_FALSE(frame->GetGridConstraints().IsSet);
    EXPECT_EQ(VelDlgSensitive, frame->GetSensitivity());
    EXPECT_EQ(VelDlgShown, frame->GetVisibility());
    // The frame holds one reference on its parameter; the dialog it was built by is gone.
    EXPECT_EQ(references + 1, parameter->GetRefCount());
    for (const std::string& widget : editor.Widgets)
        EXPECT_TRUE(VelDialogPath::Find(frame, widget)) << widget;

    // A dialog builds as many frames as it is asked for, each editing the same parameter.
    VelDlgFrame* second = Build(parameter);
    ASSERT_TRUE(second);
    EXPECT_EQ("frame[2]", PathOf(second));
    EXPECT_EQ(references + 2, parameter->GetRefCount());
    const std::string before = ValueText(parameter);
    ASSERT_TRUE(editor.Change(Root, PathOf(second)));
    EXPECT_NE(before, ValueText(parameter));
}

TEST_P(EditorFrame, CreateFrameRefusesWhatItCannotBuildOn) {
    const Editor& editor = GetParam();
    VelRmaParameterObject* parameter = Add("p", editor.Type);
    VelIRmaParameterDialog_var dialog(parameter);
    ASSERT_TRUE(dialog);
    auto* const untouched = reinterpret_cast<VelDlgFrame*>(0x1);

    VelDlgFrame* frame = untouched;
    EXPECT_EQ(E_FAIL, dialog->CreateFrame(nullptr, &frame)) << "null parent";
    EXPECT_EQ(untouched, frame);
    EXPECT_EQ(E_FAIL, dialog->CreateFrame(Root, nullptr)) << "null output";
    EXPECT_EQ(E_FAIL, dialog->CreateFrame(nullptr, nullptr)) << "null parent and output";

    // The same dialog extension on an object of the parameter's late type that is no parameter.
    auto* stranger = new TestObject(editor.Type);
    {
        VelIRmaParameterDialog_var strangerDialog(stranger);
        ASSERT_TRUE(strangerDialog);
        frame = untouched;
        EXPECT_EQ(E_FAIL, strangerDialog->CreateFrame(Root, &frame)) << "not a parameter";
        EXPECT_EQ(untouched, frame);
    }
    EXPECT_EQ(1, stranger->GetRefCount());
    stranger->Release();
    EXPECT_TRUE(Root->GetChildren().empty()) << VelDialogDump::Text(Root);
}

TEST_P(EditorFrame, SensitivityReachesTheWidgetsBeforeTheFrame) {
    const Editor& editor = GetParam();
    VelRmaParameterObject* parameter = Add("p", editor.Type);
    VelDlgFrame* frame = Build(parameter);
    ASSERT_TRUE(frame);
    std::vector<const VelDialog*> order;
    for (const std::string& widget : editor.Widgets)
        order.push_back(VelDialogPath::Find(frame, widget));
    order.push_back(frame);

    SensitivityWatcher watcher;
    Watching watching(&watcher, Root);
    for (unsigned long state : {VelDlgInsensitive, VelDlgSensitive}) {
        watcher.Seen.clear();
        SetFrameSensitivity(frame, state);
        ASSERT_EQ(order.size(), watcher.Seen.size()) << "state " << state;
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(order[i], watcher.Seen[i].first)
                << "state " << state << ", change " << i << " of " << PathOf(order[i]);
            EXPECT_EQ(state, watcher.Seen[i].second);
            EXPECT_EQ(state, order[i]->GetSensitivity()) << PathOf(order[i]);
        }
        for (const std::string& widget : editor.Untouched)
            EXPECT_EQ(VelDlgSensitive, VelDialogPath::Find(frame, widget)->GetSensitivity())
                << widget;

        // A person can change the value only while the frame is sensitive.
        const std::string before = ValueText(parameter);
        const VelUserInputResult changed = editor.Change(Root, PathOf(frame));
        if (state == VelDlgInsensitive) {
            EXPECT_FALSE(changed);
            EXPECT_EQ(before, ValueText(parameter));
        } else {
            EXPECT_TRUE(changed) << changed.Message;
            EXPECT_NE(before, ValueText(parameter));
        }
    }
}

TEST_P(EditorFrame, EveryNotificationWritesTheValueOnce) {
    const Editor& editor = GetParam();
    auto* probe = new ProbeParameter(editor.Type, "p", Shader);
    VelDlgFrame* frame = Build(static_cast<VelIRmaParameter*>(probe));
    ASSERT_TRUE(frame);
    EXPECT_EQ(1, probe->Reads) << "the value is read once, when the frame is built";
    EXPECT_TRUE(probe->Writes.empty()) << "building writes nothing";

    ASSERT_TRUE(editor.Change(Root, "frame"));
    EXPECT_EQ(editor.Drag ? 2u : 1u, probe->Writes.size());
    if (editor.Drag) {
        probe->Writes.clear();
        ASSERT_TRUE(editor.Drag(Root, "frame"));
        EXPECT_EQ(editor.DragWrites, probe->Writes) << "a write at each drag and at the release";
    }
    delete Root;
    Root = nullptr;
    EXPECT_EQ(1, probe->GetRefCount());
    probe->Release();
}

TEST_P(EditorFrame, AnUnreadableValueLeavesTheWidgetsAsBuilt) {
    const Editor& editor = GetParam();
    PropertyWatcher watcher(editor.ValueProperty);
    Watching watching(&watcher, Root);

    auto* readable = new ProbeParameter(editor.Type, "p", Shader);
    ASSERT_TRUE(Build(static_cast<VelIRmaParameter*>(readable)));
    EXPECT_FALSE(watcher.Paths.empty()) << "a readable value is shown";

    watcher.Paths.clear();
    auto* unreadable = new ProbeParameter(editor.Type, "p", Shader);
    unreadable->ReadResult = E_FAIL;
    VelDlgFrame* frame = Build(static_cast<VelIRmaParameter*>(unreadable));
    ASSERT_TRUE(frame);
    EXPECT_EQ(1, unreadable->Reads);
    EXPECT_TRUE(watcher.Paths.empty()) << "shown although unreadable: " << watcher.Paths[0];
    EXPECT_TRUE(unreadable->Writes.empty());
    // The frame still writes what a person does.
    EXPECT_TRUE(editor.Change(Root, PathOf(frame)));
    EXPECT_EQ(editor.Drag ? 2u : 1u, unreadable->Writes.size());

    delete Root;
    Root = nullptr;
    readable->Release();
    unreadable->Release();
}

TEST_P(EditorFrame, ARefusedWriteIsIgnored) {
    const Editor& editor = GetParam();
    VelRmaParameterObject* parameter = Add("p", editor.Type);
    VelDlgFrame* frame = Build(parameter);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(Scene->SetReadOnly(Material, true));
    const std::string before = ValueText(parameter);
    const VelUserInputResult changed = editor.Change(Root, PathOf(frame));
    EXPECT_TRUE(changed) << changed.Message;
    EXPECT_EQ(before, ValueText(parameter));
    ASSERT_TRUE(Scene->SetReadOnly(Material, false));
    EXPECT_TRUE(editor.Change(Root, PathOf(frame)));
}

TEST_P(EditorFrame, KeepsItsParameterAliveAfterTheDialogAndTheScene) {
    const Editor& editor = GetParam();
    VelRmaParameterObject* parameter = Add("p", editor.Type);
    VelDlgFrame* frame = Build(parameter);
    ASSERT_TRUE(frame);
    // The scene goes first: the frame's own reference keeps the parameter for the widgets.
    Counts.clear();
    Scene.reset();
    EXPECT_EQ(1, parameter->GetRefCount());
    EXPECT_TRUE(editor.Change(Root, PathOf(frame)));
    SetFrameSensitivity(frame, VelDlgInsensitive);
    // Destroying the root gives the reference back; the ledger finds nothing left.
}

TEST_P(EditorFrame, SurvivesAllocationFailures) {
    const Editor& editor = GetParam();
    VelRmaParameterObject* parameter = Add("p", editor.Type);
    // Make every metaclass on the way before counting allocations.
    ASSERT_TRUE(Build(parameter));

    VelIRmaParameterDialog_var dialog(parameter);
    for (int successes = 0; successes < 10; ++successes) {
        const long references = parameter->GetRefCount();
        auto* root = new VelDlgFrame(nullptr, "sweep", 0);
        ASSERT_TRUE(root);
        VelDlgFrame* frame = reinterpret_cast<VelDlgFrame*>(0x1);
        VelAllocationFaults::FailAfter(successes, 1);
        const HRESULT result = dialog->CreateFrame(root, &frame);
        VelAllocationFaults::Clear();
        EXPECT_EQ(S_OK, result) << successes;
        if (successes == 0) {
            EXPECT_EQ(nullptr, frame) << "the frame itself could not be made";
            EXPECT_TRUE(root->GetChildren().empty());
        } else if (frame) {
            EXPECT_STREQ(editor.FrameClass, frame->IsA()) << successes;
            SetFrameSensitivity(frame, VelDlgInsensitive);
            SetFrameSensitivity(frame, VelDlgSensitive);
            // Whatever widgets were made work; the missing ones are simply not there.
            editor.Change(root, "frame");
            if (editor.Drag)
                editor.Drag(root, "frame");
        } else {
            ADD_FAILURE() << "no frame although it could be made, after " << successes;
        }
        delete root;
        EXPECT_EQ(references, parameter->GetRefCount()) << successes;
    }
}

// A frame that reads its widget, unit or range through the parameter's dialog raises the
// null-handle error when the parameter offers none; nothing is left behind, no reference kept.
TEST_P(EditorFrame, AParameterWithoutDialogLeavesNothingBehind) {
    const Editor& editor = GetParam();
    auto* probe = new ProbeParameter(editor.Type, "p", Shader);
    {
        VelIRmaParameterDialog_var dialog(static_cast<VelIRmaParameter*>(probe));
        ASSERT_TRUE(dialog);
        probe->WithholdDialog = true;
        const long references = probe->GetRefCount();
        VelDlgFrame* frame = nullptr;
        if (editor.AsksTheDialog) {
            EXPECT_THROW(dialog->CreateFrame(Root, &frame), VelNullHandleError);
            EXPECT_EQ(nullptr, frame);
            EXPECT_TRUE(Root->GetChildren().empty()) << VelDialogDump::Text(Root);
            EXPECT_EQ(references, probe->GetRefCount()) << "references kept by the failed frame";
        } else {
            EXPECT_EQ(S_OK, dialog->CreateFrame(Root, &frame));
            EXPECT_TRUE(frame);
            EXPECT_EQ(references + 1, probe->GetRefCount());
        }
    }
    delete Root;
    Root = nullptr;
    EXPECT_EQ(1, probe->GetRefCount());
    // Give back what a failing frame kept, so that the failure is reported here only.
    while (probe->GetRefCount() > 1)
        probe->Release();
    probe->Release();
}

INSTANTIATE_TEST_SUITE_P(Each, EditorFrame, ::testing::ValuesIn(Editors), CaseLabel());
