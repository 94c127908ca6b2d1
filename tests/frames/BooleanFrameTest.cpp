// The boolean editor: one check button that shows the parameter and writes every click.
#include "host/dialog/VelDlgCheckButton.h"
#include "host/dialog/VelUserInput.h"
#include "tests/frames/FrameFixture.h"

#include <gtest/gtest.h>

using BooleanFrame = FrameTest;

TEST_F(BooleanFrame, ShowsTheValueAndWritesEveryClick) {
    struct Case {
        const char* name;
        bool value;
        unsigned long state;
    } cases[] = {{"on", true, VelDlgChecked}, {"off", false, VelDlgUnchecked}};
    // The default says nothing about what a frame shows.
    Catalogs->Resources("Glossy", "[on]\nDefault = \"false\"\n[off]\nDefault = \"true\"\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelRmaParameterObject* parameter = Add(c.name, "VelRmaBoolean");
        parameter->SetBoolean(c.value);
        VelDlgFrame* frame = Build(parameter);
        ASSERT_TRUE(frame);
        ASSERT_EQ(1u, frame->GetChildren().size());
        auto* check = Find<VelDlgCheckButton>(frame, "booleanCheck");
        ASSERT_TRUE(check);
        EXPECT_EQ(0u, check->GetStyle());
        // The caller shows the label; the button's own title is empty, not unset.
        EXPECT_FALSE(check->GetTitle().IsNull());
        EXPECT_EQ("", check->GetTitle().ConvertToUTF8());
        EXPECT_EQ(c.state, check->GetState());

        const std::string path = PathOf(check);
        ASSERT_TRUE(VelUserInput::ToggleCheckButton(Root, path));
        EXPECT_EQ(!c.value, parameter->GetBoolean());
        ASSERT_TRUE(VelUserInput::ToggleCheckButton(Root, path));
        EXPECT_EQ(c.value, parameter->GetBoolean());

        // A change made elsewhere is not shown by this frame, only by a new one.
        parameter->SetBoolean(!c.value);
        EXPECT_EQ(c.state, check->GetState());
        auto* fresh = Find<VelDlgCheckButton>(Build(parameter), "booleanCheck");
        ASSERT_TRUE(fresh);
        EXPECT_EQ(c.value ? VelDlgUnchecked : VelDlgChecked, fresh->GetState());
    }
}

TEST_F(BooleanFrame, OnlyTheCheckedStateWritesTrue) {
    auto* probe = new ProbeParameter("VelRmaBoolean", "flag", Shader);
    probe->Bytes[0] = 1;
    VelDlgFrame* frame = Build(static_cast<VelIRmaParameter*>(probe));
    ASSERT_TRUE(frame);
    auto* check = Find<VelDlgCheckButton>(frame, "booleanCheck");
    ASSERT_TRUE(check);
    EXPECT_EQ(VelDlgChecked, check->GetState());

    // A program that sets a state and notifies, as a person's click would.
    struct Case {
        unsigned long state;
        const char* written;
    } cases[] = {{VelDlgChecked, "1"}, {VelDlgUnchecked, "0"},     {0, "0"},
                 {0x12345, "0"},       {VelDlgChecked | 0x1, "0"}, {VelDlgChecked, "1"}};
    for (const Case& c : cases) {
        probe->Writes.clear();
        check->SetState(c.state, 1);
        EXPECT_EQ(std::vector<std::string>{c.written}, probe->Writes) << std::hex << c.state;
    }
    delete Root;
    Root = nullptr;
    probe->Release();
}
