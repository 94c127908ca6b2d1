// The colour editor: one colour slider that shows red, green and blue and writes every pick,
// keeping the alpha the parameter holds.
#include "host/dialog/VelRmaColorSlider.h"
#include "host/dialog/VelUserInput.h"
#include "tests/frames/FrameFixture.h"

#include <gtest/gtest.h>

#include <array>

using ColorFrame = FrameTest;

namespace {

void ExpectColor(const std::array<float, 4>& expected, const std::array<float, 4>& actual,
                 const char* what) {
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(expected[i], actual[i]) << what << ", component " << i;
}

} // namespace

TEST_F(ColorFrame, ShowsTheComponentsAndKeepsTheAlpha) {
    // A colour ignores the widget, unit, range and default resources.
    Catalogs->Resources("Glossy", "[tint]\nWidget = \"spinner\"\nUnit = \"cm\"\nMin = \"0\"\n"
                                  "Max = \"10\"\nDefault = \"1 1 1\"\n");
    VelRmaParameterObject* parameter = Add("tint", "VelRmaColor");
    parameter->SetColor(0.2f, 0.4f, 0.6f, 0.5f);
    VelDlgFrame* frame = Build(parameter);
    ASSERT_TRUE(frame);
    ASSERT_EQ(1u, frame->GetChildren().size());
    auto* slider = Find<VelRmaColorSlider>(frame, "colorSlider");
    ASSERT_TRUE(slider);
    EXPECT_EQ(0x10c0000u, slider->GetStyle());
    EXPECT_EQ(120, slider->GetLength());
    EXPECT_EQ(16, slider->GetThickness());
    EXPECT_EQ(6, slider->GetVisibleTextWidth());
    EXPECT_EQ(0.2f, slider->GetColor().Red);
    EXPECT_EQ(0.4f, slider->GetColor().Green);
    EXPECT_EQ(0.6f, slider->GetColor().Blue);

    const std::string path = PathOf(slider);
    ASSERT_TRUE(VelUserInput::PickColor(Root, path, {{1, 0, 0}, {0.1f, 0.3f, 0.9f}}));
    ExpectColor({0.1f, 0.3f, 0.9f, 0.5f}, parameter->GetColor(), "after a pick");

    // The alpha is read at each write: one changed elsewhere is kept too, while the slider still
    // shows what the person picked.
    parameter->SetColor(0.0f, 0.0f, 0.0f, 0.75f);
    EXPECT_EQ(0.9f, slider->GetColor().Blue);
    ASSERT_TRUE(VelUserInput::PickColor(Root, path, {{0.5f, 0.5f, 0.5f}}));
    ExpectColor({0.5f, 0.5f, 0.5f, 0.75f}, parameter->GetColor(), "after a change elsewhere");
}

TEST_F(ColorFrame, PassesComponentsUnscaled) {
    VelRmaParameterObject* parameter = Add("tint", "VelRmaColor");
    parameter->SetColor(2.0f, -1.0f, 0.5f, 3.0f);
    auto* slider = Find<VelRmaColorSlider>(Build(parameter), "colorSlider");
    ASSERT_TRUE(slider);
    EXPECT_EQ(2.0f, slider->GetColor().Red);
    EXPECT_EQ(-1.0f, slider->GetColor().Green);
    EXPECT_EQ(0.5f, slider->GetColor().Blue);
    // A program's colour, outside what a person can pick, goes back as it is.
    slider->SetCurrentColor(4.0f, 0.25f, -2.0f, 1);
    ExpectColor({4.0f, 0.25f, -2.0f, 3.0f}, parameter->GetColor(), "a program's colour");
}

TEST_F(ColorFrame, WritesAlphaOneOnlyWhenTheAlphaCannotBeRead) {
    auto* probe = new ProbeParameter("VelRmaColor", "tint", Shader);
    probe->Hold({0.1f, 0.2f, 0.3f, 0.25f});
    VelDlgFrame* frame = Build(static_cast<VelIRmaParameter*>(probe));
    ASSERT_TRUE(frame);
    ASSERT_TRUE(VelUserInput::PickColor(Root, "frame/colorSlider", {{0.5f, 0.5f, 0.5f}}));
    EXPECT_EQ((std::vector<std::string>{"0.5 0.5 0.5 0.25", "0.5 0.5 0.5 0.25"}), probe->Writes);

    probe->Writes.clear();
    probe->ReadResult = E_FAIL;
    ASSERT_TRUE(VelUserInput::PickColor(Root, "frame/colorSlider", {{1, 0, 0.5f}}));
    EXPECT_EQ((std::vector<std::string>{"1 0 0.5 1", "1 0 0.5 1"}), probe->Writes);
    delete Root;
    Root = nullptr;
    probe->Release();
}
