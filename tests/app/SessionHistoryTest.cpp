// A session's history as velrma plays it: each script action is one step named after what it
// changed, in the words of the panel (the row's label, the values as the row shows them, the
// shader connected), a reset is a step named after the parameter's label, the `history` command
// lists the steps, and undo and redo say why they cannot run.
#include "app/session/VelRmaSession.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/system/VelCatalogStore.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

class SessionHistory : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        Load();
    }
    // A new session on the example scene, the former one closed first.
    void Load() {
        Session.reset();
        VelCatalogStore::Get().Reset();
        Session = std::make_unique<VelRmaSession>(Out);
        std::string message;
        ASSERT_TRUE(Session->LoadModule(VEL_MODULE_PATH, message)) << message;
        ASSERT_TRUE(Session->LoadScene(VEL_EXAMPLES "/materials.json", message)) << message;
    }
    void TearDown() override {
        Session.reset();
        VelCatalogStore::Get().Reset();
        LedgerTest::TearDown();
    }
    bool Play(const std::string& text, std::string& message) {
        const VelRmaScriptParseResult parsed = VelRmaParseScript(text, "test.velrma");
        if (!parsed.Ok) {
            message = parsed.Message;
            return false;
        }
        return Session->Run(parsed.Script, message);
    }
    VelRmaChangeHistory& History() { return Session->GetScene().GetHistory(); }
    VelRmaParameterObject* Parameter(const char* shader, const char* name) {
        VelRmaShaderObject* found = Session->FindShader(shader);
        return found ? found->FindParameter(name) : nullptr;
    }

    std::ostringstream Out;
    std::unique_ptr<VelRmaSession> Session;
};

TEST_F(SessionHistory, EachActionIsOneStepNamedAfterWhatItChanged) {
    std::string message;
    ASSERT_TRUE(Play("open Surface\n"
                     "drag frame[2]/scalarSlider 0.4 0.55 0.7\n"
                     "toggle frame[1]/booleanCheck\n",
                     message))
        << message;
    EXPECT_EQ(2, History().GetUndoCount()) << "a drag from press to release is one step";
    EXPECT_EQ("Glossy on \u2192 off", History().GetUndoName());
    ASSERT_TRUE(Session->UndoStep(true, message)) << message;
    EXPECT_EQ("Roughness 0.3 \u2192 0.7", History().GetUndoName());
    EXPECT_EQ("Glossy on \u2192 off", History().GetRedoName());

    VelRmaParameterObject* roughness = Parameter("Surface", "roughness");
    ASSERT_TRUE(roughness);
    ASSERT_TRUE(Session->ResetToDefault(*roughness, message)) << message;
    EXPECT_EQ("Reset Roughness", History().GetUndoName());
    EXPECT_EQ(0, History().GetRedoCount());
}

// The reasons, in the words scripts and the gui show; nothing changes when undo or redo fails.
TEST_F(SessionHistory, UndoAndRedoSayWhyTheyCannotRun) {
    std::string message;
    EXPECT_FALSE(Session->UndoStep(true, message));
    EXPECT_EQ("nothing to undo", message);
    message.clear();
    EXPECT_FALSE(Session->UndoStep(false, message));
    EXPECT_EQ("nothing to redo", message);

    ASSERT_TRUE(Play("open Surface\ndrag frame[2]/scalarSlider 0.7\n", message)) << message;
    VelRmaParameterObject* roughness = Parameter("Surface", "roughness");
    ASSERT_TRUE(roughness);
    const float changed = roughness->GetScalar();
    Session->GetScene().SetReadOnly(roughness, true);
    message.clear();
    EXPECT_FALSE(Session->UndoStep(true, message));
    EXPECT_EQ("the last change cannot be taken back (a parameter of it is read-only now); "
              "nothing changed",
              message);
    EXPECT_FLOAT_EQ(changed, roughness->GetScalar());
    EXPECT_EQ(1, History().GetUndoCount());

    Session->GetScene().SetReadOnly(roughness, false);
    ASSERT_TRUE(Session->UndoStep(true, message)) << message;
    const float undone = roughness->GetScalar();
    EXPECT_NE(changed, undone);
    Session->GetScene().SetReadOnly(roughness->GetShaderObject(), true);
    message.clear();
    EXPECT_FALSE(Session->UndoStep(false, message));
    EXPECT_EQ("the last undone change cannot be made again (a parameter of it is read-only now); "
              "nothing changed",
              message);
    EXPECT_FLOAT_EQ(undone, roughness->GetScalar());
    EXPECT_EQ(1, History().GetRedoCount());
}

struct NamedStep {
    const char* Script;
    const char* Name;
};

// One step per row, played on a freshly loaded scene: the name Edit > Undo shows for it.
TEST_F(SessionHistory, EachKindOfChangeSaysWhatChanged) {
    const NamedStep cases[] = {
        {"open Surface\ndrag frame[2]/scalarSlider 0.4 0.55 0.7", "Roughness 0.3 \u2192 0.7"},
        // Two values the row shows alike ("0.30") are told apart by their digits.
        {"open Surface\ndrag frame[2]/scalarSlider 0.304", "Roughness 0.3 \u2192 0.304"},
        {"open Surface\ntoggle frame[1]/booleanCheck", "Glossy on \u2192 off"},
        // Enumerated integers by their labels, numbers in the unit the row shows.
        {"open Surface\nchoose frame[6]/integerCombo 3", "Finish Matte \u2192 Gloss"},
        {"open Surface\nspin frame[5]/scalarSpinner 45", "Grain angle 30 deg \u2192 45 deg"},
        {"open Surface\ndrag frame[4]/scalarSlider 0.04", "Relief depth 2.5 cm \u2192 4 cm"},
        {"open Surface\ndrag frame[3]/scalarWheel 0.02", "Coat thickness 12 mm \u2192 20 mm"},
        {"open Surface\ntype frame[10]/frame/stringEditor \"Walnut table\"",
         "Caption \"Oak table\" \u2192 \"Walnut table\""},
        // Long texts are cut; an image by its file name.
        {"open Surface\ntype frame[10]/frame/stringEditor \"A table of walnut from the old mill\"",
         "Caption \"Oak table\" \u2192 \"A table of walnut from t\u2026\""},
        {"open Surface\nimage frame[11]/textureSelector textures/walnut.jpg",
         "Image \"oak.jpg\" \u2192 \"walnut.jpg\""},
        {"open Surface\nspin frame[12]/xSpinner 2.5", "Offset (0, 0, 1) \u2192 (2.5, 0, 1)"},
        {"open Grain\npick frame[2]/colorSlider 0.9 0.5 0.3 1 0 0",
         "Wood colour (0.55, 0.35, 0.2) \u2192 (1, 0, 0)"},
        // The connection dialog's OK adds a shader and connects it: one step, named after the
        // connection.
        {"open Legs\npress parameterButton2\nselect connectionDialog/shaderSelector 0\n"
         "ok connectionDialog",
         "Connect Roughness to Noise"},
        {"open Surface\nactivate parameterButton9/connectionMenu9/disconnectItem",
         "Disconnect Tint"},
        {"reset Surface angle", "Reset Grain angle"},
        {"open Surface\nspin frame[5]/scalarSpinner 45\nreset Surface angle", "Reset Grain angle"},
    };
    for (const NamedStep& step : cases) {
        SCOPED_TRACE(step.Script);
        Load();
        std::string message;
        ASSERT_TRUE(Play(step.Script, message)) << message;
        EXPECT_EQ(step.Name, History().GetUndoName());
        // The name stays with the step: undone, it is what Edit > Redo shows.
        ASSERT_TRUE(Session->UndoStep(true, message)) << message;
        EXPECT_EQ(step.Name, History().GetRedoName());
    }
}

TEST_F(SessionHistory, TheHistoryCommandListsTheSteps) {
    std::string message;
    ASSERT_TRUE(Play("open Surface\n"
                     "drag frame[2]/scalarSlider 0.7\n"
                     "toggle frame[1]/booleanCheck\n"
                     "choose frame[6]/integerCombo 3\n"
                     "undo\n"
                     "history\n",
                     message))
        << message;
    EXPECT_EQ("0. (as loaded) [saved]\n"
              "1. Roughness 0.3 \u2192 0.7\n"
              "2. Glossy on \u2192 off [current]\n"
              "3. Finish Matte \u2192 Gloss [undone]\n",
              Out.str());
    // The saved state moves with a save; undoing everything makes the start current.
    History().SetClean();
    Out.str("");
    ASSERT_TRUE(Play("undo 2\nhistory\n", message)) << message;
    EXPECT_EQ("0. (as loaded) [current]\n"
              "1. Roughness 0.3 \u2192 0.7 [undone]\n"
              "2. Glossy on \u2192 off [undone] [saved]\n"
              "3. Finish Matte \u2192 Gloss [undone]\n",
              Out.str());
}

} // namespace
