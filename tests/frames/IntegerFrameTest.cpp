// The integer editor: a combo of enumeration labels, a slider or a spinner, chosen by the
// parameter's ".Widget"; each shows the range and the value and writes every change.
#include "host/dialog/VelDlgCombo.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelRmaScalarSlider.h"
#include "host/dialog/VelUserInput.h"
#include "tests/frames/FrameFixture.h"
#include "tests/system/CaseTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Checks the integer editor through a table of cases plus two single tests. Each table row
// supplies catalog text, a starting value, the expected widget state, one simulated input and the
// integer that must end up in the parameter. The fixture loads a row's text into the catalogs
// before the test body builds the frame, and the body then branches on the widget name, because
// the combo is judged by its lines and the other two widgets by range and step. The single tests
// set widget values directly, beyond what the table covers, and show that a built frame keeps the
// value it was built with.
constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Highest = std::numeric_limits<std::int32_t>::max();
// NaN marks a row without input. It compares unequal even to itself, so it has to be detected with
// std::isnan, not with ==.
constexpr double NoInput = std::numeric_limits<double>::quiet_NaN();

// One row type serves all three widgets, so the fields that do not apply to a row's widget just
// hold zeros or an empty list. Rows are initialised by position: inserting or reordering a field
// means editing every row.
struct IntegerRow {
    std::string Label;
    /// The bodies of the parameter's tables in the resource and message catalogs.
    const char* Resources;
    // Like Resources, this is joined to a std::string, so a row with no text must use "" and never
    // a null pointer.
    const char* Messages;
    std::int32_t Value;
    /// "integerCombo", "integerSlider" or "integerSpinner".
    const char* Widget;
    /// Slider and spinner: the range given to the widget.
    double Min, Max, Step;
    /// Combo: the number of lines, some of their labels (null: the null text) and the line
    /// selected for the value.
    int Lines;
    std::vector<std::pair<int, const char*>> Labels;
    int Selected;
    /// What a person does: the line chosen, the position dragged to or the value typed.
    double Input;
    std::int32_t Written;
};
VEL_PRINT_CASE_AS_LABEL(IntegerRow)

const IntegerRow Rows[] = {
    {"ComboFromTwoToFive",
     "Widget = \"combo\"\nMin = \"2\"\nMax = \"5\"",
     "Enum2 = \"Two\"\nEnum3 = \"Three\"\nEnum4 = \"Four\"\nEnum5 = \"Five\"",
     3,
     "integerCombo",
     0,
     0,
     0,
     3,
     {{0, "Two"}, {1, "Three"}, {2, "Four"}},
     1,
     2,
     4},
    // The step counts lines only; the lines stand for consecutive values.
    {"ComboStepCountsLines",
     "Widget = \"Combo\"\nMin = \"0\"\nMax = \"10\"\nStep = \"5\"",
     "Enum0 = \"Zero\"\nEnum1 = \"One\"\nEnum5 = \"Five\"",
     1,
     "integerCombo",
     0,
     0,
     0,
     2,
     {{0, "Zero"}, {1, "One"}},
     1,
     0,
     0},
    {"ComboWithoutRange",
     "Widget = \"COMBO\"",
     "Enum7 = \"Seven\"\nEnum99 = \"Last\"\nEnum100 = \"Beyond\"",
     42,
     "integerCombo",
     0,
     0,
     0,
     100,
     {{0, nullptr}, {7, "Seven"}, {99, "Last"}},
     42,
     99,
     99},
    {"ComboWithNegativeValues",
     "Widget = \"combo\"\nMin = \"-3\"\nMax = \"2\"",
     "Enum-1 = \"Minus one\"\nEnum1 = \"One\"",
     -1,
     "integerCombo",
     0,
     0,
     0,
     5,
     {{0, nullptr}, {2, "Minus one"}, {4, "One"}},
     2,
     0,
     -3},
    {"ComboOfAnEmptyRange",
     "Widget = \"combo\"\nMin = \"5\"\nMax = \"5\"",
     "Enum5 = \"Five\"",
     5,
     "integerCombo",
     0,
     0,
     0,
     0,
     {},
     -1,
     NoInput,
     0},
    {"ComboOfAReversedRange",
     "Widget = \"combo\"\nMin = \"5\"\nMax = \"2\"",
     "",
     3,
     "integerCombo",
     0,
     0,
     0,
     0,
     {},
     -1,
     NoInput,
     0},
    {"ComboWithANegativeStep",
     "Widget = \"combo\"\nMin = \"0\"\nMax = \"3\"\nStep = \"-1\"",
     "",
     1,
     "integerCombo",
     0,
     0,
     0,
     0,
     {},
     -1,
     NoInput,
     0},
    {"ComboValueOutsideTheLines",
     "Widget = \"combo\"\nMin = \"2\"\nMax = \"5\"",
     "",
     9,
     "integerCombo",
     0,
     0,
     0,
     3,
     {},
     -1,
     0,
     2},
    // Wide ranges: the line count is worked out without overflow and capped at 4096 lines.
    {"ComboCappedAt4096Lines",
     "Widget = \"combo\"\nMin = \"0\"\nMax = \"5000\"\nStep = \"1\"",
     "Enum4095 = \"Last\"\nEnum4096 = \"Beyond\"",
     10,
     "integerCombo",
     0,
     0,
     0,
     4096,
     {{10, nullptr}, {4095, "Last"}},
     10,
     4095,
     4095},
    {"ComboOverAWideRange",
     "Widget = \"combo\"\nMin = \"-2000000000\"\nMax = \"2000000000\"\nStep = \"1000000\"",
     "Enum-2000000000 = \"First\"\nEnum-1999996001 = \"Last\"",
     -1999999990,
     "integerCombo",
     0,
     0,
     0,
     4000,
     {{0, "First"}, {3999, "Last"}},
     10,
     3999,
     -1999996001},
    {"ComboOverTheWholeRange",
     "Widget = \"combo\"\nMin = \"-2147483648\"\nMax = \"2147483647\"\nStep = \"1\"",
     "Enum-2147483648 = \"Lowest\"\nEnum-2147479553 = \"Last\"",
     -2147483647,
     "integerCombo",
     0,
     0,
     0,
     4096,
     {{0, "Lowest"}, {4095, "Last"}},
     1,
     4095,
     -2147479553},
    {"ComboOverTheWholeRangeValueFarAway",
     "Widget = \"combo\"\nMin = \"-2147483648\"\nMax = \"2147483647\"\nStep = \"1\"",
     "",
     Highest,
     "integerCombo",
     0,
     0,
     0,
     4096,
     {},
     -1,
     0,
     Lowest},
    {"ComboOverTheWholeRangeWithDerivedStep",
     "Widget = \"combo\"\nMin = \"-2147483648\"\nMax = \"2147483647\"",
     "",
     Lowest,
     "integerCombo",
     0,
     0,
     0,
     100,
     {},
     0,
     99,
     Lowest + 99},
    {"SliderWithDerivedStep",
     "Widget = \"slider\"\nMin = \"0\"\nMax = \"250\"",
     "",
     100,
     "integerSlider",
     0,
     250,
     2,
     0,
     {},
     0,
     41.9,
     41},
    {"SliderWithoutRange",
     "Widget = \"SLIDER\"",
     "",
     7,
     "integerSlider",
     0,
     100,
     1,
     0,
     {},
     0,
     99.99,
     99},
    {"SliderWithNegativeRange",
     "Widget = \"Slider\"\nMin = \"-50\"\nMax = \"50\"",
     "",
     -20,
     "integerSlider",
     -50,
     50,
     1,
     0,
     {},
     0,
     -41.9,
     -41},
    {"SpinnerWithoutRange", "", "", -7, "integerSpinner", -100000, 100000, 1, 0, {}, 0, -3.5, -3},
    {"SpinnerWithRange",
     "Widget = \"spinner\"\nMin = \"-50\"\nMax = \"50\"\nStep = \"5\"",
     "",
     20,
     "integerSpinner",
     -50,
     50,
     5,
     0,
     {},
     0,
     2.7,
     2},
    {"SpinnerForAnyOtherText",
     "Widget = \"sliders\"",
     "",
     0,
     "integerSpinner",
     -100000,
     100000,
     1,
     0,
     {},
     0,
     12,
     12},
    {"SpinnerForAnEmptyText",
     "Widget = \"\"\nMin = \"0\"",
     "",
     0,
     "integerSpinner",
     -100000,
     100000,
     1,
     0,
     {},
     0,
     99999.9,
     99999},
};

class IntegerFrame : public FrameTest, public ::testing::WithParamInterface<IntegerRow> {
protected:
    // The base fixture is set up first because its Catalogs is used right after. Both tables are
    // headed "count", which must match the name of the parameter added in the test body. An empty
    // body still gives a valid header, which is how the defaults without a range get tested.
    void SetUp() override {
        FrameTest::SetUp();
        Catalogs->Resources("Glossy", std::string("[count]\n") + GetParam().Resources + "\n");
        Catalogs->Messages("Glossy", std::string("[count]\n") + GetParam().Messages + "\n");
    }
};

// Keeps a null text apart from an empty one, since a combo line without an enumeration label is
// expected to be null and not "".
std::string Text(const VelUnicodeString& text) {
    return text.IsNull() ? "<null>" : text.ConvertToUTF8();
}

} // namespace

TEST_P(IntegerFrame, ShowsTheRangeAndTheValueAndWritesAChange) {
    const IntegerRow& row = GetParam();
    VelRmaParameterObject* parameter = Add("count", "VelRmaInteger");
    // The value has to be set before Build, because a frame does not follow later changes to its
    // parameter.
    parameter->SetInteger(row.Value);
    VelDlgFrame* frame = Build(parameter);
    ASSERT_TRUE(frame);
    ASSERT_EQ(1u, frame->GetChildren().size()) << "one widget";
    const std::string widget = row.Widget;
    const std::string path = PathOf(frame) + "/" + widget;

    if (widget == "integerCombo") {
        auto* combo = Find<VelDlgCombo>(frame, widget);
        ASSERT_TRUE(combo);
        EXPECT_EQ(0x40000u, combo->GetStyle());
        // The upper bound gets no line: 2 to 5 gives three lines, and 0 to 10 with step 5 gives 10
        // / 5 = 2. This must hold before the lines are indexed below, hence the assertion that
        // ends the test.
        ASSERT_EQ(row.Lines, combo->GetLineCount());
        for (const VelDlgLine& line : combo->GetLines()) {
            // Asserting here stops at the first bad line; otherwise a combo of 4096 lines could
            // report thousands of failures.
            ASSERT_EQ(0x40, line.Flags);
            ASSERT_EQ(-1, line.Position);
        }
        // Only the listed lines have their labels compared; a null label expects the null text.
        for (const auto& [index, label] : row.Labels)
            EXPECT_EQ(label ? label : "<null>", Text(combo->GetLine(index))) << "line " << index;
        EXPECT_EQ(row.Selected, combo->GetSelect());
        if (!std::isnan(row.Input)) {
            ASSERT_TRUE(VelUserInput::ChooseComboLine(Root, path, static_cast<int>(row.Input)));
            EXPECT_EQ(row.Written, parameter->GetInteger());
        }
        // The range checks at the end are for the slider and spinner only; a combo row carries
        // zeros there.
        return;
    }

    // Filled by either branch before the simulated input, then compared once after both.
    double min = 0, max = 0, step = 0;
    if (widget == "integerSlider") {
        auto* slider = Find<VelRmaScalarSlider>(frame, widget);
        ASSERT_TRUE(slider);
        EXPECT_EQ(0xa0000u, slider->GetStyle());
        EXPECT_EQ(120, slider->GetLength());
        EXPECT_EQ(16, slider->GetThickness());
        slider->GetMinMaxStep(min, max, step);
        EXPECT_EQ("%d", slider->GetFormat());
        EXPECT_EQ(6, slider->GetVisibleTextWidth());
        EXPECT_TRUE(slider->HasBackgroundGradient());
        // The extra parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        EXPECT_EQ((std::array<double, 8>{1, 1, 1, 0, 0, 0, 0, 0}), slider->GetGradientValues());
        EXPECT_EQ(100, slider->GetGradientSteps());
        EXPECT_EQ(VelDlgUnit_None, slider->GetUnit());
        EXPECT_EQ(row.Value, slider->GetValue());
        EXPECT_EQ(std::to_string(row.Value), slider->GetDisplayedText());
        // Takes a list of positions; one is enough here. The result is not snapped to the step:
        // 41.9 on a slider with step 2 writes 41.
        ASSERT_TRUE(VelUserInput::DragSlider(Root, path, {row.Input}));
    } else {
        auto* spinner = Find<VelDlgSpinner>(frame, widget);
        ASSERT_TRUE(spinner);
        EXPECT_EQ(0x60000u, spinner->GetStyle());
        spinner->GetMinMaxStep(min, max, step);
        EXPECT_EQ(1, spinner->GetRangeFlag());
        EXPECT_EQ("%d", spinner->GetFormat());
        EXPECT_EQ(6, spinner->GetVisibleTextWidth());
        EXPECT_EQ(VelDlgUnit_None, spinner->GetUnit());
        EXPECT_EQ(row.Value, spinner->GetValue());
        // There is no NaN check in this branch or the slider's, so their rows must give a real
        // number. A typed value is not snapped either: 2.7 with step 5 writes 2.
        ASSERT_TRUE(VelUserInput::TypeSpinnerValue(Root, path, row.Input));
    }
    EXPECT_EQ(row.Min, min);
    EXPECT_EQ(row.Max, max);
    // Without a ".Step" the step is a hundredth of the range in whole numbers, so 0 to 250 gives 2
    // and not 2.5.
    EXPECT_EQ(row.Step, step);
    EXPECT_EQ(row.Written, parameter->GetInteger());
}

// The last argument names the instances. GoogleTest requires those names to be unique and to
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, IntegerFrame, ::testing::ValuesIn(Rows), CaseLabel());

using IntegerFrameValue = FrameTest;

// A program may set the slider or spinner to any double: the frame truncates it toward zero
// and saturates it at the ends of the 32-bit range.
TEST_F(IntegerFrameValue, WidgetValuesAreTruncatedAndSaturated) {
    // Only "slid" gets a table. "spun" has none and so falls back to the spinner.
    Catalogs->Resources("Glossy", "[slid]\nWidget = \"slider\"\n");
    const double infinity = std::numeric_limits<double>::infinity();
    // The cases sit on both sides of each limit: 2147483647.9 still truncates to the highest
    // integer, while 2147483648.0 is already past it and must saturate. A plain C++ conversion of
    // an out-of-range double to an integer is undefined, so the limits need explicit handling.
    struct Case {
        double value;
        std::int32_t written;
    } cases[] = {
        {2.7, 2},
        {-2.7, -2},
        {-0.5, 0},
        {2147483647.0, Highest},
        {2147483647.9, Highest},
        {-2147483648.0, Lowest},
        {-2147483648.9, Lowest},
        {2147483648.0, Highest},
        {-2147483649.0, Lowest},
        {5e9, Highest},
        {-5e9, Lowest},
        {1e300, Highest},
        {infinity, Highest},
        {-infinity, Lowest},
    };
    VelRmaParameterObject* spun = Add("spun", "VelRmaInteger");
    VelRmaParameterObject* slid = Add("slid", "VelRmaInteger");
    auto* spinner = Find<VelDlgSpinner>(Build(spun), "integerSpinner");
    auto* slider = Find<VelRmaScalarSlider>(Build(slid), "integerSlider");
    ASSERT_TRUE(spinner && slider);
    for (const Case& c : cases) {
        // No case expects 17, so a missing write shows up even where neighbouring cases expect the
        // same result.
        spun->SetInteger(17);
        slid->SetInteger(17);
        // The values go far beyond the ranges the widgets get by default, 0 to 100 for the slider,
        // and are still expected to reach the parameter unclamped.
        spinner->SetValue(c.value, 1);
        slider->SetValue(c.value, 1);
        EXPECT_EQ(c.written, spun->GetInteger()) << "spinner " << c.value;
        EXPECT_EQ(c.written, slid->GetInteger()) << "slider " << c.value;
    }
}

TEST_F(IntegerFrameValue, ChangesElsewhereAreNotShown) {
    // Gives four lines for the values 0 to 3, so here line number and value are the same.
    Catalogs->Resources("Glossy", "[pick]\nWidget = \"combo\"\nMin = \"0\"\nMax = \"4\"\n");
    VelRmaParameterObject* parameter = Add("pick", "VelRmaInteger");
    parameter->SetInteger(1);
    auto* combo = Find<VelDlgCombo>(Build(parameter), "integerCombo");
    ASSERT_TRUE(combo);
    parameter->SetInteger(3);
    EXPECT_EQ(1, combo->GetSelect());
    // A second frame built from the same parameter reads the current value, while the first combo
    // still shows 1.
    auto* fresh = Find<VelDlgCombo>(Build(parameter), "integerCombo");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(3, fresh->GetSelect());
    // Choosing the line already selected writes it again.
    parameter->SetInteger(0);
    ASSERT_TRUE(VelUserInput::ChooseComboLine(Root, PathOf(fresh), 3));
    EXPECT_EQ(3, parameter->GetInteger());
}
