// What a person can do: each action's state change and notifications in order, and the actions
// a screen would refuse.
#include "host/dialog/VelDialogDump.h"
#include "host/dialog/VelDialogPath.h"
#include "host/dialog/VelDlgCheckButton.h"
#include "host/dialog/VelDlgCombo.h"
#include "host/dialog/VelDlgContextualMenu.h"
#include "host/dialog/VelDlgEditor.h"
#include "host/dialog/VelDlgPushButton.h"
#include "host/dialog/VelDlgPushItem.h"
#include "host/dialog/VelDlgSelectorList.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelDlgValue.h"
#include "host/dialog/VelRmaColorSlider.h"
#include "host/dialog/VelRmaImageSelector.h"
#include "host/dialog/VelRmaScalarSlider.h"
#include "host/dialog/VelRmaScalarWheel.h"
#include "host/dialog/VelUserInput.h"
#include "tests/dialog/DialogFixtures.h"
#include "tests/system/CaseTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string Real(double value) {
    return VelDlgValue::FormatReal(value);
}

std::string Lines(const VelDlgSelectorList* list) {
    std::string text = "[";
    for (int line : list->GetSelectedLines())
        text += (text.size() > 1 ? ", " : "") + std::to_string(line);
    return text + "]";
}

} // namespace

/// A window holding one widget of each kind, whose every notification the window records with
/// the state the widget has when it arrives.
class UserInputTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Panel = new VelDlgFrame(Root, "panel", 0);
        Check = new VelDlgCheckButton(Panel, "check", 0);
        Editor = new VelDlgEditor(Panel, "editor", 0);
        Spinner = new VelDlgSpinner(Panel, "spinner", 0);
        Spinner->SetMinMaxStep(0, 10, 4, 0);
        Length = new VelDlgSpinner(Panel, "length", 0);
        Length->SetUnit(VelDlgUnit_Centimeter);
        Length->SetMinMaxStep(0, 0.1, 0.01, 0);
        Length->SetFormat("%.1f");
        Slider = new VelRmaScalarSlider(Panel, "slider", 120, 16, 0);
        Wheel = new VelRmaScalarWheel(Panel, "wheel", 120, 16, 0);
        Color = new VelRmaColorSlider(Panel, "color", 120, 16, 0);
        Combo = new VelDlgCombo(Panel, "combo", 0);
        const VelUnicodeString labels[] = {"low", "mid", "high"};
        Combo->SetLine(labels, 3, -1, 0x40);
        List = new VelDlgSelectorList(Panel, "list", 0);
        Multi = new VelDlgSelectorList(Panel, "multi", VelDlgLstMultisel);
        for (const char* line : {"a", "b", "c"}) {
            List->SetLine(line, -1, 0x40);
            Multi->SetLine(line, -1, 0x40);
        }
        const unsigned char flags = 0;
        Image = new VelRmaImageSelector(Panel, "image", flags, 0);
        Button = new VelDlgPushButton(Panel, "button", 0);
        Item = new VelDlgPushItem(new VelDlgContextualMenu(Button, "menu", 0), "item", 0);
        Dialog = new VelDlgDialog(Root, "dialog", 0);
        Dialog->SetVisibility(VelDlgShown);

        Listen(Check, Check->GetChkBModifyNotification(),
               [this] { return VelDlgValue::MakeFlags(Check->GetState()).ToText(); });
        Listen(Editor, Editor->GetEditModifyNotification(),
               [this] { return std::string(Editor->GetText().CastToCharPtr()); });
        for (VelDlgSpinner* spinner : {Spinner, Length})
            Listen(spinner, spinner->GetSpinnerModifyNotification(), [spinner] {
                return Real(spinner->GetValue()) + " (" + spinner->GetDisplayedText() + ")";
            });
        for (VelRmaScalarControl* control : {static_cast<VelRmaScalarControl*>(Slider),
                                             static_cast<VelRmaScalarControl*>(Wheel)}) {
            const auto value = [control] { return Real(control->GetValue()); };
            Listen(control, control->GetSliderDragNotification(), value);
            Listen(control, control->GetSliderModifyNotification(), value);
        }
        const auto color = [this] {
            const VelRmaColor& c = Color->GetColor();
            return Real(c.Red) + " " + Real(c.Green) + " " + Real(c.Blue);
        };
        Listen(Color, Color->GetSliderDragNotification(), color);
        Listen(Color, Color->GetSliderModifyNotification(), color);
        Listen(Combo, Combo->GetComboSelectNotification(),
               [this] { return std::to_string(Combo->GetSelect()); });
        Listen(List, List->GetListSelectNotification(), [this] { return Lines(List); });
        Listen(Multi, Multi->GetListSelectNotification(), [this] { return Lines(Multi); });
        Listen(Image, Image->GetEditModifyNotification(),
               [this] { return std::string(Image->GetImageName().CastToCharPtr()); });
        Listen(Button, Button->GetPushBActivateNotification(), nullptr);
        Listen(Item, Item->GetMenuIActivateNotification(), nullptr);
        Listen(Dialog, Dialog->GetDiaOKNotification(), nullptr);
        Listen(Dialog, Dialog->GetDiaCANCELNotification(), nullptr);
        Listen(Dialog, Dialog->GetWindCloseNotification(), nullptr);
    }

    void Listen(VelDialog* widget, VelNotification* notification,
                std::function<std::string()> state) {
        Root->AddAnalyseNotificationCB(
            widget, notification,
            [this, widget, state](VelCommand*, VelNotification* what, void*) {
                std::string line =
                    std::string(widget->GetName().CastToCharPtr()) + " " + what->GetName();
                if (state)
                    line += " " + state();
                Log.push_back(line);
            },
            nullptr);
    }

public:
    // The rows of the tables reach the widgets directly.
    VelDlgFrame* Panel = nullptr;
    VelDlgCheckButton* Check = nullptr;
    VelDlgEditor* Editor = nullptr;
    VelDlgSpinner* Spinner = nullptr;
    VelDlgSpinner* Length = nullptr;
    VelRmaScalarSlider* Slider = nullptr;
    VelRmaScalarWheel* Wheel = nullptr;
    VelRmaColorSlider* Color = nullptr;
    VelDlgCombo* Combo = nullptr;
    VelDlgSelectorList* List = nullptr;
    VelDlgSelectorList* Multi = nullptr;
    VelRmaImageSelector* Image = nullptr;
    VelDlgPushButton* Button = nullptr;
    VelDlgPushItem* Item = nullptr;
    VelDlgDialog* Dialog = nullptr;
};

struct ActionRow {
    std::string Label;
    std::function<VelUserInputResult(VelDialog* root)> Act;
    std::vector<std::string> Notifications;
};
VEL_PRINT_CASE_AS_LABEL(ActionRow)

class Actions : public UserInputTest, public ::testing::WithParamInterface<ActionRow> {};

TEST_P(Actions, SetTheStateThenRaiseTheNotificationsInOrder) {
    const ActionRow& row = GetParam();
    const VelUserInputResult result = row.Act(Root);
    EXPECT_TRUE(result) << result.Message;
    EXPECT_EQ(VelUserInputResult::Status::Done, result.Outcome) << result.Message;
    EXPECT_EQ(row.Notifications, Log);
}

INSTANTIATE_TEST_SUITE_P(
    EachAction, Actions,
    ::testing::Values(
        ActionRow{
            "ToggleChecks",
            [](VelDialog* root) { return VelUserInput::ToggleCheckButton(root, "panel/check"); },
            {"check ChkBModify 0x40000"}},
        ActionRow{
            "SetCheckedChecks",
            [](VelDialog* root) { return VelUserInput::SetCheckButton(root, "panel/check", true); },
            {"check ChkBModify 0x40000"}},
        ActionRow{"SetClearedOnAClearedButtonDoesNothing",
                  [](VelDialog* root) {
                      return VelUserInput::SetCheckButton(root, "panel/check", false);
                  },
                  {}},
        ActionRow{"TypeTextCommitsOnce",
                  [](VelDialog* root) {
                      return VelUserInput::TypeText(root, "panel/editor", "wood grain");
                  },
                  {"editor EditModify wood grain"}},
        ActionRow{"TypedValueIsKeptWithinTheRange",
                  [](VelDialog* root) {
                      return VelUserInput::TypeSpinnerValue(root, "panel/spinner", 25);
                  },
                  {"spinner SpinnerModify 10 (10)"}},
        ActionRow{"TypedTextIsReadInTheDisplayedUnit",
                  [](VelDialog* root) {
                      return VelUserInput::TypeSpinnerText(root, "panel/length", " 2.5 CM ");
                  },
                  {"length SpinnerModify 0.025 (2.5 cm)"}},
        ActionRow{"TypedTextWithoutUnit",
                  [](VelDialog* root) {
                      return VelUserInput::TypeSpinnerText(root, "panel/length", "+7");
                  },
                  {"length SpinnerModify 0.07 (7.0 cm)"}},
        ActionRow{
            "SpinStepsUntilTheEndOfTheRange",
            [](VelDialog* root) { return VelUserInput::SpinSpinner(root, "panel/spinner", 5); },
            {"spinner SpinnerModify 4 (4)", "spinner SpinnerModify 8 (8)",
             "spinner SpinnerModify 10 (10)"}},
        ActionRow{
            "SpinDownAtTheStartOfTheRangeDoesNothing",
            [](VelDialog* root) { return VelUserInput::SpinSpinner(root, "panel/spinner", -2); },
            {}},
        ActionRow{"DragRaisesDragsThenModifyOnRelease",
                  [](VelDialog* root) {
                      return VelUserInput::DragSlider(root, "panel/slider", {0.25, 1.5, 0.75});
                  },
                  {"slider SliderDrag 0.25", "slider SliderDrag 1", "slider SliderDrag 0.75",
                   "slider SliderModify 0.75"}},
        ActionRow{"WheelTurnsLikeADrag",
                  [](VelDialog* root) {
                      return VelUserInput::DragSlider(root, "panel/wheel", {-3, -2e6});
                  },
                  {"wheel SliderDrag -3", "wheel SliderDrag -1e+06", "wheel SliderModify -1e+06"}},
        ActionRow{"LiveDragRaisesADragPerMoveThenModifyOnRelease",
                  [](VelDialog* root) {
                      VelDialog& slider = *VelDialogPath::Find(root, "panel/slider");
                      VelUserInput::HoldSlider(slider, 0.25);
                      VelUserInput::HoldSlider(slider, 1.5);
                      return VelUserInput::Release(slider);
                  },
                  {"slider SliderDrag 0.25", "slider SliderDrag 1", "slider SliderModify 1"}},
        ActionRow{"LiveColourDragRaisesADragPerMoveThenModifyOnRelease",
                  [](VelDialog* root) {
                      VelDialog& color = *VelDialogPath::Find(root, "panel/color");
                      VelUserInput::HoldColor(color, {0.25f, 0.5f, 2.0f});
                      return VelUserInput::Release(color);
                  },
                  {"color SliderDrag 0.25 0.5 2", "color SliderModify 0.25 0.5 2"}},
        ActionRow{"ByWidgetAsByPath",
                  [](VelDialog* root) {
                      return VelUserInput::ToggleCheckButton(
                          *VelDialogPath::Find(root, "panel/check"));
                  },
                  {"check ChkBModify 0x40000"}},
        ActionRow{"PickColorDragsThenReleases",
                  [](VelDialog* root) {
                      return VelUserInput::PickColor(root, "panel/color",
                                                     {{0.25f, 0.5f, 0.75f}, {1.5f, -1.0f, 0.5f}});
                  },
                  {"color SliderDrag 0.25 0.5 0.75", "color SliderDrag 1.5 -1 0.5",
                   "color SliderModify 1.5 -1 0.5"}},
        ActionRow{
            "ChooseComboLine",
            [](VelDialog* root) { return VelUserInput::ChooseComboLine(root, "panel/combo", 2); },
            {"combo ComboSelect 2"}},
        ActionRow{
            "SelectOneLine",
            [](VelDialog* root) { return VelUserInput::SelectListLines(root, "panel/list", {1}); },
            {"list ListSelect [1]"}},
        ActionRow{"SelectSeveralLinesWhereTheStyleAllows",
                  [](VelDialog* root) {
                      return VelUserInput::SelectListLines(root, "panel/multi", {2, 0, 2});
                  },
                  {"multi ListSelect [0, 2]"}},
        ActionRow{
            "ClearTheSelection",
            [](VelDialog* root) { return VelUserInput::SelectListLines(root, "panel/list", {}); },
            {"list ListSelect []"}},
        ActionRow{"ChooseImage",
                  [](VelDialog* root) {
                      return VelUserInput::ChooseImage(root, "panel/image", "no such file.png");
                  },
                  {"image EditModify no such file.png"}},
        ActionRow{
            "PressPushButton",
            [](VelDialog* root) { return VelUserInput::PressPushButton(root, "panel/button"); },
            {"button PushBActivate"}},
        ActionRow{"ActivateMenuItem",
                  [](VelDialog* root) {
                      return VelUserInput::ActivateMenuItem(root, "panel/button/menu/item");
                  },
                  {"item MenuIActivate"}},
        ActionRow{"PressOK",
                  [](VelDialog* root) { return VelUserInput::PressOK(root, "dialog"); },
                  {"dialog DiaOK"}},
        ActionRow{"PressCancel",
                  [](VelDialog* root) { return VelUserInput::PressCancel(root, "dialog"); },
                  {"dialog DiaCANCEL"}},
        ActionRow{"CloseADialogsWindow",
                  [](VelDialog* root) { return VelUserInput::CloseWindow(root, "dialog"); },
                  {"dialog WindClose"}}),
    CaseLabel());

struct RefusalRow {
    std::string Label;
    std::function<void(UserInputTest&)> Prepare;
    std::function<VelUserInputResult(VelDialog* root)> Act;
    std::string Message;
};
VEL_PRINT_CASE_AS_LABEL(RefusalRow)

class Refusals : public UserInputTest, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(Refusals, ChangeNothingAndSayWhy) {
    const RefusalRow& row = GetParam();
    if (row.Prepare)
        row.Prepare(*this);
    const std::string before = VelDialogDump::Text(Root);
    const VelUserInputResult result = row.Act(Root);
    EXPECT_FALSE(result);
    EXPECT_EQ(VelUserInputResult::Status::Refused, result.Outcome) << result.Message;
    EXPECT_NE(std::string::npos, result.Message.find(row.Message)) << result.Message;
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(before, VelDialogDump::Text(Root));
}

namespace {
const auto Toggle = [](VelDialog* root) {
    return VelUserInput::ToggleCheckButton(root, "panel/check");
};
} // namespace

INSTANTIATE_TEST_SUITE_P(
    EachReason, Refusals,
    ::testing::Values(
        RefusalRow{"InsensitiveWidget", [](UserInputTest& t) { t.Check->SetSensitivity(16); },
                   Toggle,
                   "ToggleCheckButton refused: \"window/panel/check\" (VelDlgCheckButton) is "
                   "insensitive"},
        RefusalRow{
            "HiddenWidget", [](UserInputTest& t) { t.Editor->SetVisibility(4); },
            [](VelDialog* root) { return VelUserInput::TypeText(root, "panel/editor", "x"); },
            "\"window/panel/editor\" (VelDlgEditor) is hidden"},
        RefusalRow{
            "InsensitiveAncestor", [](UserInputTest& t) { t.Panel->SetSensitivity(16); },
            [](VelDialog* root) { return VelUserInput::DragSlider(root, "panel/slider", {0.5}); },
            "\"window/panel/slider\" (VelRmaScalarSlider) is insensitive through "
            "\"window/panel\" (VelDlgFrame)"},
        RefusalRow{"HiddenWindow", [](UserInputTest& t) { t.Root->SetVisibility(4); },
                   [](VelDialog* root) { return VelUserInput::PressCancel(root, "dialog"); },
                   "\"window/dialog\" (VelDlgDialog) is hidden through \"window\" (VelDlgWindow)"},
        RefusalRow{"MenuOfAnInsensitiveButton",
                   [](UserInputTest& t) { t.Button->SetSensitivity(16); },
                   [](VelDialog* root) {
                       return VelUserInput::ActivateMenuItem(root, "panel/button/menu/item");
                   },
                   "is insensitive through \"window/panel/button\" (VelDlgPushButton)"},
        RefusalRow{"InsensitiveOK", [](UserInputTest& t) { t.Dialog->SetOKSensitivity(16); },
                   [](VelDialog* root) { return VelUserInput::PressOK(root, "dialog"); },
                   "the OK button of \"window/dialog\" (VelDlgDialog) is insensitive"},
        RefusalRow{
            "WidgetOfAnotherKind", nullptr,
            [](VelDialog* root) { return VelUserInput::ToggleCheckButton(root, "panel/editor"); },
            "\"window/panel/editor\" (VelDlgEditor) is not a check button"},
        RefusalRow{
            "NoWidgetAtThePath", nullptr,
            [](VelDialog* root) { return VelUserInput::PressPushButton(root, "panel/nothing"); },
            "nothing called \"nothing\" under \"window/panel\""},
        RefusalRow{
            "ComboLineOutsideTheLines", nullptr,
            [](VelDialog* root) { return VelUserInput::ChooseComboLine(root, "panel/combo", 3); },
            "line 3 is not a line of \"window/panel/combo\" (VelDlgCombo), which has 3 "
            "lines"},
        RefusalRow{
            "ListLineOutsideTheLines", nullptr,
            [](VelDialog* root) { return VelUserInput::SelectListLines(root, "panel/list", {-1}); },
            "line -1 is not a line of"},
        RefusalRow{"SeveralLinesOfASingleSelectionList", nullptr,
                   [](VelDialog* root) {
                       return VelUserInput::SelectListLines(root, "panel/list", {0, 1});
                   },
                   "lets a person select one line only"},
        RefusalRow{"TextInAnotherUnit", nullptr,
                   [](VelDialog* root) {
                       return VelUserInput::TypeSpinnerText(root, "panel/length", "2.5 mm");
                   },
                   "\"2.5 mm\" is not a number of cm for \"window/panel/length\""},
        RefusalRow{"TextThatIsNoNumber", nullptr,
                   [](VelDialog* root) {
                       return VelUserInput::TypeSpinnerText(root, "panel/spinner", "ten");
                   },
                   "\"ten\" is not a number"},
        RefusalRow{"TypedNaN", nullptr,
                   [](VelDialog* root) {
                       return VelUserInput::TypeSpinnerValue(root, "panel/spinner", std::nan(""));
                   },
                   "cannot type NaN"},
        RefusalRow{
            "DragWithoutPositions", nullptr,
            [](VelDialog* root) { return VelUserInput::DragSlider(root, "panel/wheel", {}); },
            "needs at least one position"},
        RefusalRow{"HeldToNaN", nullptr,
                   [](VelDialog* root) {
                       return VelUserInput::HoldSlider(*VelDialogPath::Find(root, "panel/slider"),
                                                       std::nan(""));
                   },
                   "cannot drag"},
        RefusalRow{"ReleaseOfAnotherKind", nullptr,
                   [](VelDialog* root) {
                       return VelUserInput::Release(*VelDialogPath::Find(root, "panel/editor"));
                   },
                   "is not a slider, wheel or colour slider"},
        RefusalRow{
            "ByWidgetOnAnInsensitiveOne", [](UserInputTest& t) { t.Check->SetSensitivity(16); },
            [](VelDialog* root) {
                return VelUserInput::ToggleCheckButton(*VelDialogPath::Find(root, "panel/check"));
            },
            "is insensitive"},
        RefusalRow{"PickWithoutColors", nullptr,
                   [](VelDialog* root) { return VelUserInput::PickColor(root, "panel/color", {}); },
                   "needs at least one colour"},
        RefusalRow{"PickedInfinity", nullptr,
                   [](VelDialog* root) {
                       return VelUserInput::PickColor(
                           root, "panel/color",
                           {{0.5f, 0.5f, 0.5f}, {1.0f, std::numeric_limits<float>::infinity(), 0}});
                   },
                   "not a finite number"},
        RefusalRow{"HeldColourToNaN", nullptr,
                   [](VelDialog* root) {
                       return VelUserInput::HoldColor(*VelDialogPath::Find(root, "panel/color"),
                                                      {std::nanf(""), 0, 0});
                   },
                   "not a finite number"}),
    CaseLabel());

// A widget stays held from its first move to its release, also a refused one, or its end.
TEST_F(UserInputTest, AHeldWidgetIsLetGoOnReleaseOrWhenItGoes) {
    VelDialog& slider = *VelDialogPath::Find(Root, "panel/slider");
    ASSERT_TRUE(VelUserInput::HoldSlider(slider, 0.5));
    EXPECT_EQ(&slider, VelDialogEvents::GetHeldWidget());
    ASSERT_TRUE(VelUserInput::Release(slider));
    EXPECT_EQ(nullptr, VelDialogEvents::GetHeldWidget());

    ASSERT_TRUE(VelUserInput::HoldSlider(slider, 0.5));
    Panel->SetSensitivity(16);
    EXPECT_FALSE(VelUserInput::Release(slider));
    EXPECT_EQ(nullptr, VelDialogEvents::GetHeldWidget());
    Panel->SetSensitivity(8);

    ASSERT_TRUE(VelUserInput::HoldSlider(slider, 0.5));
    delete &slider;
    EXPECT_EQ(nullptr, VelDialogEvents::GetHeldWidget());
}

using UserInputErrors = UserInputTest;

TEST_F(UserInputErrors, ACallbackErrorEndsTheActionAndTheQueuedDestructionsStillHappen) {
    auto* doomed = new VelDlgFrame(Root, "doomed", 0);
    Root->AddAnalyseNotificationCB(
        Button, Button->GetPushBActivateNotification(),
        [doomed](VelCommand*, VelNotification*, void*) {
            doomed->RequestDelayedDestruction();
            throw std::runtime_error("model refused the change");
        },
        nullptr);
    const VelUserInputResult result = VelUserInput::PressPushButton(Root, "panel/button");
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ("PressPushButton failed: a callback raised an error: model refused the change",
              result.Message);
    EXPECT_EQ(nullptr, VelDialogPath::Find(Root, "doomed"));
}

TEST_F(UserInputErrors, ProgramsRaiseNotificationsOnlyWhenTheyAskTo) {
    Spinner->SetValue(3, 0);
    Check->SetState(VelDlgChecked, 0);
    Combo->SetSelect(1, 0);
    EXPECT_TRUE(Log.empty());
    Spinner->SetValue(30, 1);
    Check->SetState(0x123, 1);
    Combo->SetSelect(5, 1);
    const int lines[] = {0, 1};
    List->SetSelect(lines, 2, 1);
    Editor->SetText("typed", 1);
    Slider->SetValue(-4, 1);
    Color->SetCurrentColor(2, 3, 4, 1);
    Image->SetImageName("a.png", 1);
    // Values from a program are kept as given, outside the range or the line count included.
    EXPECT_EQ((std::vector<std::string>{"spinner SpinnerModify 30 (30)", "check ChkBModify 0x123",
                                        "combo ComboSelect -1", "list ListSelect [0, 1]",
                                        "editor EditModify typed", "slider SliderModify -4",
                                        "color SliderModify 2 3 4", "image EditModify a.png"}),
              Log);
}

struct FormatRow {
    std::string Label;
    std::string Format;
    double Value;
    VelDlgUnit Unit;
    std::string Shown;
};
VEL_PRINT_CASE_AS_LABEL(FormatRow)

class NumberTexts : public LedgerTest, public ::testing::WithParamInterface<FormatRow> {};

TEST_P(NumberTexts, ShowTheValueInTheDisplayUnitWithTheFormat) {
    const FormatRow& row = GetParam();
    auto* slider = new VelRmaScalarSlider(nullptr, "slider", 120, 16, 0);
    slider->SetFormat(row.Format.c_str());
    slider->SetUnit(row.Unit);
    slider->SetValue(row.Value, 0);
    EXPECT_EQ(row.Shown, slider->GetDisplayedText());
    delete slider;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, NumberTexts,
    ::testing::Values(
        FormatRow{"Fixed", "%.2f", 0.5, VelDlgUnit_None, "0.50"},
        FormatRow{"IntegerTruncates", "%d", 41.9, VelDlgUnit_None, "41"},
        FormatRow{"IntegerTruncatesTowardZero", "%d", -3.5, VelDlgUnit_None, "-3"},
        FormatRow{"Hexadecimal", "%#x", 255, VelDlgUnit_None, "0xff"},
        FormatRow{"TextAround", "%5.1f%%", 12.5, VelDlgUnit_None, " 12.5%"},
        FormatRow{"MetresShownInCentimetres", "%.2f", 0.025, VelDlgUnit_Centimeter, "2.50 cm"},
        FormatRow{"MetresShownInMillimetres", "%g", 0.03, VelDlgUnit_Millimeter, "30 mm"},
        FormatRow{"RadiansShownInDegrees", "%.1f", M_PI / 2, VelDlgUnit_Degree, "90.0 deg"},
        FormatRow{"UnknownUnitShowsTheValue", "%g", 2, static_cast<VelDlgUnit>(99), "2"},
        FormatRow{"TextConversionFallsBack", "%s", 1.5, VelDlgUnit_None, "1.5"},
        FormatRow{"TwoConversionsFallBack", "%f %f", 1.5, VelDlgUnit_None, "1.5"},
        FormatRow{"LengthModifierFallsBack", "%ld", 2, VelDlgUnit_None, "2"},
        FormatRow{"NoConversionFallsBack", "value", 2, VelDlgUnit_None, "2"}),
    CaseLabel());

namespace {

// Writes down what it is told, with the widget of the action and whether a destruction waits.
class ActionRecorder : public VelDialogActionListener {
public:
    ActionRecorder() { VelDialogEvents::AddActionListener(this); }
    void OnActionBegun() override {
        Heard.push_back("begun");
        Widgets.push_back(VelDialogEvents::GetActionWidget());
    }
    void OnActionEnded() override {
        Heard.push_back(VelDialogEvents::GetQueuedDestructionCount() ? "ended, destruction waits"
                                                                     : "ended");
        if (OnEnded)
            OnEnded();
    }
    std::vector<std::string> Heard;
    std::vector<const VelDialog*> Widgets;
    std::function<void()> OnEnded;
};

} // namespace

using ActionListeners = UserInputTest;

// Listeners hear of the outermost action only, after its queued destructions; they may build and
// destroy widgets then, and a listener gone is told nothing more.
TEST_F(ActionListeners, AreToldOfTheOutermostActionOnceItsDestructionsAreDone) {
    auto* doomed = new VelDlgFrame(Root, "doomed", 0);
    Root->AddAnalyseNotificationCB(
        Button, Button->GetPushBActivateNotification(),
        [this, doomed](VelCommand*, VelNotification*, void*) {
            doomed->RequestDelayedDestruction();
            // An action inside the action: no listener hears of it.
            VelUserInput::ToggleCheckButton(Root, "panel/check");
        },
        nullptr);
    VelDlgFrame* built = nullptr;
    {
        ActionRecorder recorder;
        recorder.OnEnded = [&] {
            EXPECT_EQ(nullptr, VelDialogPath::Find(Root, "doomed"));
            EXPECT_EQ(nullptr, VelDialogEvents::GetActionWidget());
            if (!built)
                built = new VelDlgFrame(Root, "built", 0);
        };
        ASSERT_TRUE(VelUserInput::PressPushButton(Root, "panel/button"));
        EXPECT_EQ((std::vector<std::string>{"begun", "ended"}), recorder.Heard);
        EXPECT_EQ((std::vector<const VelDialog*>{Button}), recorder.Widgets);
        EXPECT_EQ(built, VelDialogPath::Find(Root, "built"));
        {
            VelDialogEvents::DispatchScope programStep;
            VelUserInput::ToggleCheckButton(Root, "panel/check");
        }
        EXPECT_EQ(4u, recorder.Heard.size()) << "a scope of the program's own is one action";
        EXPECT_EQ(nullptr, recorder.Widgets.back());
    }
    // The recorder unregistered itself when it went.
    EXPECT_TRUE(VelUserInput::ToggleCheckButton(Root, "panel/check"));
}
