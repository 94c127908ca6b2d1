// The scalar editor: a slider, a thumb wheel or a spinner chosen by the parameter's ".Widget",
// showing lengths in metres and angles in radians with the unit code of the ".Unit", and writing
// every change back in model units.
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelRmaScalarSlider.h"
#include "host/dialog/VelRmaScalarWheel.h"
#include "host/dialog/VelUserInput.h"
#include "tests/frames/FrameFixture.h"
#include "tests/system/CaseTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// The display factor of lengths (model millimetres to widget metres) and the factor of degrees,
// both in single precision.
constexpr float Metres = 0.001f;
constexpr float Degrees = 0.017453292f;
constexpr double NoInput = std::numeric_limits<double>::quiet_NaN();

struct ScalarRow {
    std::string Label;
    /// The body of the parameter's table in the resource catalog.
    const char* Resources;
    /// The parameter's value, in model units.
    float Value;
    /// "scalarSlider", "scalarWheel" or "scalarSpinner".
    const char* Widget;
    int Unit;
    /// What the widget gets: range and value, in its own units. Each is the single-precision
    /// product of the model value (GetRange's, with its unit factor) and the display factor.
    float Min, Max, Step;
    float Shown;
    /// What a person sees in the text field; null: not checked.
    const char* Displayed;
    /// The position dragged to, or the value typed, and what that writes in model units.
    double Input;
    float Written;
};
VEL_PRINT_CASE_AS_LABEL(ScalarRow)

const ScalarRow Rows[] = {
    // ".Min" 1 and ".Max" 5 centimetres: 10 to 50 millimetres in steps of 0.4, shown in metres.
    {"SliderInCentimetres", "Widget = \"slider\"\nUnit = \"cm\"\nMin = \"1\"\nMax = \"5\"", 25.0f,
     "scalarSlider", VelDlgUnit_Centimeter, 1.0f * 10.0f * Metres, 5.0f * 10.0f * Metres,
     4.0f / 100.0f * 10.0f * Metres, 25.0f * Metres, "2.50 cm", 0.03, 30.0f},
    {"WheelInDegrees", "Widget = \"WHEEL\"\nUnit = \"deg\"\nMin = \"0\"\nMax = \"90\"", 0.5f,
     "scalarWheel", VelDlgUnit_Degree, 0.0f, 90.0f * Degrees, 90.0f / 100.0f * Degrees, 0.5f,
     "28.65 deg", 1.2, 1.2f},
    {"SpinnerInMillimetresWithoutRange", "Unit = \"mm\"", 2500.0f, "scalarSpinner",
     VelDlgUnit_Millimeter, -1e6f * Metres, 1e6f * Metres, Metres, 2500.0f * Metres, "2500.00 mm",
     1.25, 1250.0f},
    {"SpinnerWithoutUnitOrRange", "", 3.5f, "scalarSpinner", VelDlgUnit_None, -1e6f, 1e6f, 1.0f,
     3.5f, "3.50", -2.25, -2.25f},
    {"SliderWithoutUnitOrRange", "Widget = \"Slider\"", 0.4f, "scalarSlider", VelDlgUnit_None, 0.0f,
     1.0f, 0.01f, 0.4f, "0.40", 0.9, 0.9f},
    {"WheelWithoutUnitOrRange", "Widget = \"wheel\"", -4.0f, "scalarWheel", VelDlgUnit_None, -1e6f,
     1e6f, 1.0f, -4.0f, "-4.00", 123.5, 123.5f},
    {"TrailingBlankIsNoWheel", "Widget = \"wheel \"", 1.0f, "scalarSpinner", VelDlgUnit_None, -1e6f,
     1e6f, 1.0f, 1.0f, nullptr, 2.0, 2.0f},
    {"UnknownWidgetText", "Widget = \"knob\"", 1.0f, "scalarSpinner", VelDlgUnit_None, -1e6f, 1e6f,
     1.0f, 1.0f, nullptr, 2.0, 2.0f},
    {"SpinnerInMetres", "Widget = \"spinner\"\nUnit = \"M\"\nMin = \"0\"\nMax = \"2\"", 1500.0f,
     "scalarSpinner", VelDlgUnit_Meter, 0.0f, 2.0f * 1000.0f * Metres,
     2.0f / 100.0f * 1000.0f * Metres, 1500.0f * Metres, "1.50 m", 0.75, 750.0f},
    {"SliderInKilometres", "Widget = \"slider\"\nUnit = \"km\"\nMin = \"0\"\nMax = \"1\"",
     250000.0f, "scalarSlider", VelDlgUnit_Kilometer, 0.0f, 1.0f * 1e6f * Metres,
     1.0f / 100.0f * 1e6f * Metres, 250000.0f * Metres, "0.25 km", 500.0, 500000.0f},
    {"UnknownUnitIsUnscaled", "Unit = \"inch\"\nMin = \"0\"\nMax = \"10\"", 4.0f, "scalarSpinner",
     VelDlgUnit_None, 0.0f, 10.0f, 10.0f / 100.0f, 4.0f, "4.00", 5.0, 5.0f},
    {"EqualBoundsGiveAUnitStep", "Unit = \"cm\"\nMin = \"3\"\nMax = \"3\"", 30.0f, "scalarSpinner",
     VelDlgUnit_Centimeter, 3.0f * 10.0f * Metres, 3.0f * 10.0f * Metres, 1.0f * 10.0f * Metres,
     30.0f * Metres, "3.00 cm", 0.03, 30.0f},
    {"MissingMaxKeepsThePresets", "Widget = \"slider\"\nMin = \"0.5\"", 0.25f, "scalarSlider",
     VelDlgUnit_None, 0.0f, 1.0f, 0.01f, 0.25f, nullptr, 0.75, 0.75f},
    {"NegativeStepIsKept", "Min = \"0\"\nMax = \"10\"\nStep = \"-2\"", 6.0f, "scalarSpinner",
     VelDlgUnit_None, 0.0f, 10.0f, -2.0f, 6.0f, nullptr, 7.0, 7.0f},
    {"ZeroStepIsNoStep", "Min = \"0\"\nMax = \"10\"\nStep = \"0\"", 6.0f, "scalarSpinner",
     VelDlgUnit_None, 0.0f, 10.0f, 10.0f / 100.0f, 6.0f, nullptr, NoInput, 0.0f},
    // Bounds at the float limits: the derived step is computed where it cannot overflow.
    {"FloatLimitsGiveAFiniteStep", "Min = \"-3.4e38\"\nMax = \"3.4e38\"", 1.0f, "scalarSpinner",
     VelDlgUnit_None, -3.4e38f, 3.4e38f,
     static_cast<float>(2.0 * static_cast<double>(3.4e38f) / 100.0), 1.0f, nullptr, 2.0, 2.0f},
    // A step that the unit factor would make infinite is the largest float instead.
    {"HugeStepInKilometresStaysFinite", "Unit = \"km\"\nMin = \"0\"\nMax = \"1\"\nStep = \"1e38\"",
     250000.0f, "scalarSpinner", VelDlgUnit_Kilometer, 0.0f, 1.0f * 1e6f * Metres,
     std::numeric_limits<float>::max() * Metres, 250000.0f * Metres, nullptr, NoInput, 0.0f},
    {"DegreesOnASlider", "Widget = \"slider\"\nUnit = \"Deg\"\nMin = \"-90\"\nMax = \"90\"", -1.0f,
     "scalarSlider", VelDlgUnit_Degree, -90.0f * Degrees, 90.0f * Degrees,
     180.0f / 100.0f * Degrees, -1.0f, nullptr, 0.25, 0.25f},
};

class ScalarFrame : public FrameTest, public ::testing::WithParamInterface<ScalarRow> {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        Catalogs->Resources("Glossy", std::string("[size]\n") + GetParam().Resources + "\n");
    }
};

// The checks that hold for the slider and the wheel alike.
template <class Control>
void ExpectControl(const Control* control, const ScalarRow& row, std::uint64_t style) {
    EXPECT_EQ(style, control->GetStyle());
    EXPECT_EQ(120, control->GetLength());
    EXPECT_EQ(16, control->GetThickness());
    EXPECT_EQ(row.Unit, control->GetUnit());
    double min, max, step;
    control->GetMinMaxStep(min, max, step);
    EXPECT_EQ(row.Min, min);
    EXPECT_EQ(row.Max, max);
    EXPECT_EQ(row.Step, step);
    EXPECT_EQ("%.2f", control->GetFormat());
    EXPECT_EQ(6, control->GetVisibleTextWidth());
    EXPECT_EQ(row.Shown, control->GetValue());
    if (row.Displayed) {
        EXPECT_EQ(row.Displayed, control->GetDisplayedText());
    }
}

} // namespace

TEST_P(ScalarFrame, ShowsTheRangeAndTheValueInDisplayUnitsAndWritesModelUnits) {
    const ScalarRow& row = GetParam();
    VelRmaParameterObject* parameter = Add("size", "VelRmaScalar");
    parameter->SetScalar(row.Value);
    VelDlgFrame* frame = Build(parameter);
    ASSERT_TRUE(frame);
    ASSERT_EQ(1u, frame->GetChildren().size()) << "one widget";
    const std::string widget = row.Widget;
    const std::string path = PathOf(frame) + "/" + widget;

    if (widget == "scalarSlider") {
        auto* slider = Find<VelRmaScalarSlider>(frame, widget);
        ASSERT_TRUE(slider);
        ExpectControl(slider, row, 0xa0000);
        EXPECT_TRUE(slider->HasBackgroundGradient());
        EXPECT_EQ((std::array<double, 8>{1, 1, 1, 0, 0, 0, 0, 0}), slider->GetGradientValues());
        EXPECT_EQ(100, slider->GetGradientSteps());
    } else if (widget == "scalarWheel") {
        auto* wheel = Find<VelRmaScalarWheel>(frame, widget);
        ASSERT_TRUE(wheel);
        ExpectControl(wheel, row, 0x8a0000);
    } else {
        auto* spinner = Find<VelDlgSpinner>(frame, widget);
        ASSERT_TRUE(spinner);
        EXPECT_EQ(0x60000u, spinner->GetStyle());
        EXPECT_EQ(row.Unit, spinner->GetUnit());
        double min, max, step;
        spinner->GetMinMaxStep(min, max, step);
        EXPECT_EQ(row.Min, min);
        EXPECT_EQ(row.Max, max);
        EXPECT_EQ(row.Step, step);
        EXPECT_EQ(0, spinner->GetRangeFlag());
        EXPECT_EQ("%.2f", spinner->GetFormat());
        EXPECT_EQ(6, spinner->GetVisibleTextWidth());
        EXPECT_EQ(row.Shown, spinner->GetValue());
        if (row.Displayed) {
            EXPECT_EQ(row.Displayed, spinner->GetDisplayedText());
        }
    }

    if (std::isnan(row.Input))
        return;
    const VelUserInputResult done = widget == "scalarSpinner"
                                        ? VelUserInput::TypeSpinnerValue(Root, path, row.Input)
                                        : VelUserInput::DragSlider(Root, path, {row.Input});
    ASSERT_TRUE(done) << done.Message;
    EXPECT_FLOAT_EQ(row.Written, parameter->GetScalar());
}

INSTANTIATE_TEST_SUITE_P(Rows, ScalarFrame, ::testing::ValuesIn(Rows), CaseLabel());

using ScalarFrameValue = FrameTest;

// The frame writes what the widget holds: not kept within the range, not snapped to the step.
TEST_F(ScalarFrameValue, WritesWhatTheWidgetHolds) {
    Catalogs->Resources("Glossy", "[plain]\nWidget = \"slider\"\n"
                                  "[length]\nWidget = \"wheel\"\nUnit = \"cm\"\nMin = \"0\"\n"
                                  "Max = \"10\"\nStep = \"1\"\n");
    VelRmaParameterObject* plain = Add("plain", "VelRmaScalar");
    VelRmaParameterObject* length = Add("length", "VelRmaScalar");
    auto* slider = Find<VelRmaScalarSlider>(Build(plain), "scalarSlider");
    auto* wheel = Find<VelRmaScalarWheel>(Build(length), "scalarWheel");
    ASSERT_TRUE(slider && wheel);
    slider->SetValue(7.0, 1);
    EXPECT_EQ(7.0f, plain->GetScalar());
    wheel->SetValue(0.0123456, 1);
    EXPECT_FLOAT_EQ(12.3456f, length->GetScalar());
    wheel->SetValue(-3.0, 1);
    EXPECT_FLOAT_EQ(-3000.0f, length->GetScalar());
}

// A person typing in the displayed unit, the way it reaches the model.
TEST_F(ScalarFrameValue, TypedLengthsReachTheModelInMillimetres) {
    Catalogs->Resources("Glossy", "[gap]\nUnit = \"cm\"\nMin = \"0\"\nMax = \"100\"\n");
    VelRmaParameterObject* parameter = Add("gap", "VelRmaScalar");
    parameter->SetScalar(15.0f);
    auto* spinner = Find<VelDlgSpinner>(Build(parameter), "scalarSpinner");
    ASSERT_TRUE(spinner);
    EXPECT_EQ("1.50 cm", spinner->GetDisplayedText());
    ASSERT_TRUE(VelUserInput::TypeSpinnerText(Root, PathOf(spinner), "2.5 cm"));
    EXPECT_FLOAT_EQ(25.0f, parameter->GetScalar());
    ASSERT_TRUE(VelUserInput::SpinSpinner(Root, PathOf(spinner), 2));
    EXPECT_FLOAT_EQ(45.0f, parameter->GetScalar()) << "two steps of 10 mm";
}

TEST_F(ScalarFrameValue, ARefusedWriteLeavesWhatThePersonSetShown) {
    Catalogs->Resources("Glossy", "[rough]\nWidget = \"slider\"\n");
    VelRmaParameterObject* parameter = Add("rough", "VelRmaScalar");
    parameter->SetScalar(0.25f);
    auto* slider = Find<VelRmaScalarSlider>(Build(parameter), "scalarSlider");
    ASSERT_TRUE(slider);
    ASSERT_TRUE(Scene->SetReadOnly(Shader, true));
    ASSERT_TRUE(VelUserInput::DragSlider(Root, PathOf(slider), {0.5, 0.75}));
    EXPECT_EQ(0.25f, parameter->GetScalar());
    EXPECT_EQ(0.75, slider->GetValue());
}

TEST_F(ScalarFrameValue, ChangesElsewhereAreNotShown) {
    Catalogs->Resources("Glossy", "[rough]\nWidget = \"slider\"\n");
    VelRmaParameterObject* parameter = Add("rough", "VelRmaScalar");
    parameter->SetScalar(0.25f);
    auto* slider = Find<VelRmaScalarSlider>(Build(parameter), "scalarSlider");
    ASSERT_TRUE(slider);
    parameter->SetScalar(0.75f);
    EXPECT_EQ(0.25, slider->GetValue());
    auto* fresh = Find<VelRmaScalarSlider>(Build(parameter), "scalarSlider");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(0.75, fresh->GetValue());
}
