// The vector editor: labelled spinners X, Y and (unless ".Widget" says "vector2d") Z in one grid
// row, in model units, writing the whole vector at every change.
#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelUserInput.h"
#include "tests/frames/FrameFixture.h"
#include "tests/system/CaseTable.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Drives the vector frame from a table: each row gives the catalog lines and the starting vector,
// then what the spinners must report, and last one typed value with the vector it must leave in
// the parameter. The fixture puts the catalog lines in place before the test adds the parameter
// and builds the frame. The layout is checked first and the typing comes last, since typing
// changes the vector. The tests after the table cover rounding and the exact writes of the flat
// form.
struct VectorRow {
    std::string Label;
    /// The body of the parameter's table in the resource catalog.
    const char* Resources;
    std::array<float, 3> Value;
    // A flat row has no Z spinner, and the third component of its written vector is 0 whatever
    // Value holds there.
    bool Flat;
    /// The range all spinners share.
    float Min, Max, Step;
    /// The spinner a person types into (0 for X), the value typed, and the vector written.
    int Spinner;
    // A value outside the range does not pass: in EqualBoundsGiveAUnitStep 3 is typed into a range
    // from 0 to 0, and 0 is written.
    double Input;
    std::array<float, 3> Written;
};
VEL_PRINT_CASE_AS_LABEL(VectorRow)

const VectorRow Rows[] = {
    {"ThreeDimensionsWithoutResources",
     "",
     {1.5f, -2.25f, 3.125f},
     false,
     -100000,
     100000,
     1,
     1,
     4.5,
     {1.5f, 4.5f, 3.125f}},
    {"Vector2dInAnyCase",
     "Widget = \"Vector2D\"",
     {1, 2, 7},
     true,
     -100000,
     100000,
     1,
     0,
     5,
     {5, 2, 0}},
    {"Vector2dLowerCase",
     "Widget = \"vector2d\"\nMin = \"-1\"\nMax = \"1\"",
     {0.5f, 0.25f, -9},
     true,
     -1,
     1,
     0.02f,
     1,
     -0.75,
     {0.5f, -0.75f, 0}},
    {"AnyOtherWidgetTextIsThreeDimensional",
     "Widget = \"vector3d\"",
     {0, 0, 0},
     false,
     -100000,
     100000,
     1,
     2,
     -8,
     {0, 0, -8}},
    // The spinners work in model units: centimetres become millimetres, values pass unchanged.
    {"CentimetreRangeInMillimetres",
     "Unit = \"cm\"\nMin = \"-1\"\nMax = \"1\"",
     {2.5f, -9, 0.125f},
     false,
     -10,
     10,
     0.2f,
     2,
     7.5,
     {2.5f, -9, 7.5f}},
    {"DerivedStep",
     "Min = \"0\"\nMax = \"50\"",
     {1, 2, 3},
     false,
     0,
     50,
     0.5f,
     0,
     49.75,
     {49.75f, 2, 3}},
    {"EqualBoundsGiveAUnitStep",
     "Min = \"0\"\nMax = \"0\"",
     {0, 0, 0},
     false,
     0,
     0,
     1,
     1,
     3,
     {0, 0, 0}},
    {"MissingMaxKeepsThePresets",
     "Min = \"0\"",
     {0, 0, 0},
     false,
     -100000,
     100000,
     1,
     0,
     -3,
     {-3, 0, 0}},
};

class VectorFrame : public FrameTest, public ::testing::WithParamInterface<VectorRow> {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The table name must match the parameter name the test uses, "offset". A row with empty
        // Resources still gets the table, with nothing in it.
        Catalogs->Resources("Glossy", std::string("[offset]\n") + GetParam().Resources + "\n");
    }
};

// Compares with the tolerance of a few units in the last place that EXPECT_FLOAT_EQ allows. The
// checks are not fatal, so one failure still shows the other components.
void ExpectVector(const std::array<float, 3>& expected, const std::array<float, 3>& actual) {
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(expected[i], actual[i]) << "component " << i;
}

} // namespace

TEST_P(VectorFrame, LaysOutOneSpinnerPerComponentAndWritesTheWholeVector) {
    const VectorRow& row = GetParam();
    VelRmaParameterObject* parameter = Add("offset", "VelRmaVector");
    // Z is set for flat rows too, for example 7 in Vector2dInAnyCase, so that the 0 written later
    // is seen to replace something.
    parameter->SetVector(row.Value[0], row.Value[1], row.Value[2]);
    VelDlgFrame* frame = Build(parameter);
    ASSERT_TRUE(frame);

    // The names and titles in the order of the components. The titles of Y and Z begin with a
    // space, X's does not.
    struct Pair {
        const char* label;
        const char* title;
        const char* spinner;
    } pairs[] = {
        {"xLabel", "X", "xSpinner"}, {"yLabel", " Y", "ySpinner"}, {"zLabel", " Z", "zSpinner"}};
    const std::size_t count = row.Flat ? 2 : 3;
    // The children alternate label and spinner, so there are four in the flat form and six
    // otherwise. The indexing in the loop relies on this count, which is why the check is fatal.
    ASSERT_EQ(2 * count, frame->GetChildren().size());
    std::vector<std::string> spinners;
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(pairs[i].spinner);
        // Each component takes two columns: for Y, i is 1, the label sits in column 2 and the
        // spinner in column 3.
        const int column = static_cast<int>(2 * i);
        EXPECT_EQ(pairs[i].label, frame->GetChildren()[2 * i]->GetName());
        EXPECT_EQ(pairs[i].spinner, frame->GetChildren()[2 * i + 1]->GetName());
        auto* label = Find<VelDlgLabel>(frame, pairs[i].label);
        auto* spinner = Find<VelDlgSpinner>(frame, pairs[i].spinner);
        ASSERT_TRUE(label && spinner);
        EXPECT_EQ(0u, label->GetStyle());
        EXPECT_EQ(pairs[i].title, label->GetTitle().ConvertToUTF8());
        // The unary plus is needed: make_pair with explicit template arguments takes rvalue
        // references, and the const variable column could not bind to one, while the result of
        // +column can.
        for (const auto& [widget, where] : {std::make_pair<VelDialog*, int>(label, +column),
                                            std::make_pair<VelDialog*, int>(spinner, column + 1)}) {
            const VelDlgGridConstraints& grid = widget->GetGridConstraints();
            EXPECT_TRUE(grid.IsSet) << widget->GetName().Str();
            EXPECT_EQ(0, grid.Row);
            EXPECT_EQ(where, grid.Column) << widget->GetName().Str();
            EXPECT_EQ(1, grid.RowSpan);
            EXPECT_EQ(1, grid.ColumnSpan);
            EXPECT_EQ(0x5au, grid.Justification);
        }
        EXPECT_EQ(0x60000u, spinner->GetStyle());
        double min, max, step;
        spinner->GetMinMaxStep(min, max, step);
        EXPECT_FLOAT_EQ(row.Min, min);
        EXPECT_FLOAT_EQ(row.Max, max);
        // With two different bounds the step is a hundredth of the span: -1 to 1 gives 0.02, 0 to
        // 50 gives 0.5, and -10 to 10 gives 0.2. Equal bounds, or a missing one, give 1.
        EXPECT_FLOAT_EQ(row.Step, step);
        EXPECT_EQ(0, spinner->GetRangeFlag());
        EXPECT_EQ("%.4f", spinner->GetFormat());
        EXPECT_EQ(4, spinner->GetVisibleTextWidth());
        EXPECT_EQ(VelDlgUnit_None, spinner->GetUnit());
        // An exact comparison works because the spinner must hold the float merely widened to
        // double, with no rounding to the four decimals it displays.
        EXPECT_EQ(row.Value[i], spinner->GetValue());
        // Collected in component order, so that row.Spinner can index the list. A flat row may
        // therefore name only 0 or 1.
        spinners.push_back(PathOf(spinner));
    }

    ASSERT_TRUE(VelUserInput::TypeSpinnerValue(Root, spinners[row.Spinner], row.Input));
    ExpectVector(row.Written, parameter->GetVector());
}

INSTANTIATE_TEST_SUITE_P(Rows, VectorFrame, ::testing::ValuesIn(Rows), CaseLabel());

using VectorFrameValue = FrameTest;

TEST_F(VectorFrameValue, ShowsFourDecimalsAndWritesTheSpinnerValueAsAFloat) {
    VelRmaParameterObject* parameter = Add("offset", "VelRmaVector");
    // Both values need more than four decimals: the first is rounded up to 1.2346, the second
    // disappears except for its sign, which the "%.4f" format keeps.
    parameter->SetVector(1.23456789f, -0.00004f, 2.0f);
    VelDlgFrame* frame = Build(parameter);
    auto* x = Find<VelDlgSpinner>(frame, "xSpinner");
    auto* y = Find<VelDlgSpinner>(frame, "ySpinner");
    ASSERT_TRUE(x && y);
    EXPECT_EQ("1.2346", x->GetDisplayedText());
    EXPECT_EQ("-0.0000", y->GetDisplayedText());
    ASSERT_TRUE(VelUserInput::TypeSpinnerValue(Root, PathOf(y), 0.123456789));
    // X was not touched and comes back with all its digits. Had the frame written the displayed
    // text, 1.2346 would be here and would fail the comparison.
    ExpectVector({1.23456789f, 0.123456789f, 2.0f}, parameter->GetVector());
    // Every spinner writes, each time the whole vector as the spinners hold it.
    ASSERT_TRUE(VelUserInput::SpinSpinner(Root, PathOf(x), -1));
    // No range is given, so one step down is 1 and leaves about 0.2346 in X.
    ExpectVector({1.23456789f - 1.0f, 0.123456789f, 2.0f}, parameter->GetVector());
}

TEST_F(VectorFrameValue, FlatFormWritesZeroWhateverZWas) {
    Catalogs->Resources("Glossy", "[uv]\nWidget = \"VECTOR2D\"\n");
    auto* probe = new ProbeParameter("VelRmaVector", "uv", Shader);
    // Z starts at 5, so a frame that passed the old component through would write 5 and not 0.
    probe->Hold({3, 4, 5});
    VelDlgFrame* frame = Build(static_cast<VelIRmaParameter*>(probe));
    ASSERT_TRUE(frame);
    EXPECT_FALSE(VelDialogPath::Find(frame, "zSpinner"));
    ASSERT_TRUE(VelUserInput::TypeSpinnerValue(Root, "frame/xSpinner", 6));
    ASSERT_TRUE(VelUserInput::SpinSpinner(Root, "frame/ySpinner", 1));
    // One write per input, in order: X becomes 6 beside the old Y of 4, then Y goes up by the
    // default step of 1 while X stays 6.
    EXPECT_EQ((std::vector<std::string>{"6 4 0", "6 5 0"}), probe->Writes);
    // The dialogs built on the probe go before the test gives back its own reference to it. Root
    // is cleared so that no later code reaches the deleted dialog.
    delete Root;
    Root = nullptr;
    probe->Release();
}
