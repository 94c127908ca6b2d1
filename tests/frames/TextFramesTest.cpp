// The string and texture editors: a text editor (inside an inner frame) and an image selector,
// each showing the parameter's text and writing the whole text at every change.
#include "host/dialog/VelDlgEditor.h"
#include "host/dialog/VelRmaImageSelector.h"
#include "host/dialog/VelUserInput.h"
#include "tests/frames/FrameFixture.h"

#include <gtest/gtest.h>

using TextFrame = FrameTest;

// The catalog default differs from the text set here, so an editor that fell back on it would fail
// the test. The text holds ü and ß to show that it passes through the editor's string type and
// back to UTF-8 unharmed.
TEST_F(TextFrame, StringEditorShowsTheTextAndWritesItWhole) {
    // The default says nothing about what a frame shows.
    Catalogs->Resources("Glossy", "[note]\nDefault = \"from the catalog\"\n");
    VelRmaParameterObject* parameter = Add("note", "VelRmaString");
    parameter->SetText("Grüße, world");
    VelDlgFrame* frame = Build(parameter);
    ASSERT_TRUE(frame);
    ASSERT_EQ(1u, frame->GetChildren().size());
    auto* inner = Find<VelDlgFrame>(frame, "frame");
    ASSERT_TRUE(inner);
    EXPECT_STREQ("VelDlgFrame", inner->IsA());
    EXPECT_EQ(0xc0000u, inner->GetStyle());
    ASSERT_EQ(1u, inner->GetChildren().size());
    auto* editor = Find<VelDlgEditor>(inner, "stringEditor");
    ASSERT_TRUE(editor);
    EXPECT_EQ(0u, editor->GetStyle());
    EXPECT_EQ(18, editor->GetVisibleTextWidth());
    EXPECT_EQ("Grüße, world", editor->GetText().ConvertToUTF8());

    // Typing goes through Root by path, as a person's input would, so the editor's own connection
    // to the parameter is what gets exercised.
    const std::string path = PathOf(editor);
    // Outer spaces must survive, an empty text must clear the parameter, and separators must stay
    // inside one value. The last entry is also what the editor still holds further down.
    for (const char* text : {"  padded text  ", "Grüße", "", "a, b; c"}) {
        ASSERT_TRUE(VelUserInput::TypeText(Root, path, text));
        EXPECT_EQ(text, parameter->GetText()) << "typed \"" << text << "\"";
        // An empty string and a null one differ: typing nothing must leave a set, empty text.
        EXPECT_FALSE(parameter->GetText().IsNull());
    }

    // Setting the parameter directly bypasses the editor, which keeps the last typed text. Only a
    // frame built afterwards reads the new value.
    parameter->SetText("elsewhere");
    EXPECT_EQ("a, b; c", editor->GetText().ConvertToUTF8()) << "not refreshed";
    auto* fresh = Find<VelDlgEditor>(Build(parameter), "frame/stringEditor");
    ASSERT_TRUE(fresh);
    EXPECT_EQ("elsewhere", fresh->GetText().ConvertToUTF8());
}

TEST_F(TextFrame, EmptyStringShowsAnEmptyEditor) {
    // No text is set, so the editor shows the parameter's initial value, which must arrive as an
    // empty string and not as null.
    VelRmaParameterObject* parameter = Add("note", "VelRmaString");
    auto* editor = Find<VelDlgEditor>(Build(parameter), "frame/stringEditor");
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->GetText().IsNull());
    EXPECT_EQ("", editor->GetText().ConvertToUTF8());
    ASSERT_TRUE(VelUserInput::TypeText(Root, PathOf(editor), "x"));
    EXPECT_EQ("x", parameter->GetText());
}

TEST_F(TextFrame, TextureSelectorShowsTheImageAndWritesEveryChoice) {
    // The texture's default image name is the dialog's, not the frame's.
    Catalogs->Resources("Glossy", "[map]\nDefault = \"marble.jpg\"\n");
    VelRmaParameterObject* parameter = Add("map", "VelRmaTexture");
    parameter->SetText("wood.jpg");
    VelDlgFrame* frame = Build(parameter);
    ASSERT_TRUE(frame);
    ASSERT_EQ(1u, frame->GetChildren().size());
    auto* selector = Find<VelRmaImageSelector>(frame, "textureSelector");
    ASSERT_TRUE(selector);
    EXPECT_EQ(0xc0000u, selector->GetStyle());
    EXPECT_EQ(0, selector->GetFlags());
    EXPECT_EQ(18, selector->GetVisibleTextWidth());
    // Unlike the spinners of the vector frame, the selector carries no grid cell.
    EXPECT_FALSE(selector->GetGridConstraints().IsSet);
    EXPECT_EQ("wood.jpg", selector->GetImageName().ConvertToUTF8());

    const std::string path = PathOf(selector);
    // Names are stored exactly as chosen: the path, the upper-case extension and the outer spaces
    // stay, and an empty choice is written too.
    for (const char* name : {"/no/such/dir/stone.PNG", " spaced name.tif ", "", "brick.jpg"}) {
        ASSERT_TRUE(VelUserInput::ChooseImage(Root, path, name));
        EXPECT_EQ(name, parameter->GetText()) << "chose \"" << name << "\"";
    }

    // The parameter is emptied behind the first selector's back. The new one must show the empty
    // name and not marble.jpg from the catalog, while the old one keeps brick.jpg, its last
    // choice.
    parameter->SetText("");
    auto* fresh = Find<VelRmaImageSelector>(Build(parameter), "textureSelector");
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->GetImageName().IsNull());
    EXPECT_EQ("", fresh->GetImageName().ConvertToUTF8()) << "an empty name, not the default";
    EXPECT_EQ("brick.jpg", selector->GetImageName().ConvertToUTF8()) << "not refreshed";
}
