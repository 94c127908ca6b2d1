// A session's history as velrma plays it: each script action is one step named after what it
// changed, a reset is a step named after the parameter's label, and undo and redo say why they
// cannot run.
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

} // namespace
