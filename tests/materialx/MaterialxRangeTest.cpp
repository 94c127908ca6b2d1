// MaterialX ranges and colours through velrma sessions: the hard range (uimin, uimax, either end
// alone) limits what a person enters, the soft range (uisoftmin, uisoftmax) only sizes the
// slider, and a value beyond the soft range, stored or entered, is kept exactly; colours are
// never clamped. One small document with its own definition, written into a temporary folder.
#include "app/script/VelRmaScript.h"
#include "app/session/VelRmaSession.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/system/VelCatalogStore.h"
#include "tests/module/ModuleFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A lens and a light: the index of refraction as MaterialX's own surfaces give it (hard minimum,
// soft range), an emission luminance with a soft maximum only, ranges open at one end, an
// integer with a soft range only, and a colour stored brighter than white.
const char* const Lens = R"(<?xml version="1.0"?>
<materialx version="1.39">
  <nodedef name="ND_vel_lens" node="vel_lens">
    <input name="ior" type="float" value="1.5" uimin="0" uisoftmin="1" uisoftmax="3" uiname="IOR" />
    <input name="luminance" type="float" value="1" uimin="0" uisoftmax="1000" />
    <input name="weight" type="float" value="1" uimin="0" uimax="1" />
    <input name="bias" type="float" value="0" uimax="2" />
    <input name="count" type="integer" value="1" uimin="1" />
    <input name="level" type="integer" value="5" uisoftmin="0" uisoftmax="10" />
    <input name="width" type="float" value="1" unit="centimeter" uisoftmin="0" uisoftmax="4" />
    <input name="emission" type="color3" value="1, 1, 1" uimin="0, 0, 0" uimax="1, 1, 1" />
    <output name="out" type="surfaceshader" />
  </nodedef>
  <vel_lens name="L" type="surfaceshader">
    <input name="ior" type="float" value="4" />
    <input name="luminance" type="float" value="5000" />
    <input name="emission" type="color3" value="4, 2, 1" />
  </vel_lens>
  <surfacematerial name="M" type="material">
    <input name="surfaceshader" type="surfaceshader" nodename="L" />
  </surfacematerial>
</materialx>
)";

class MaterialxRanges : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        std::random_device random;
        Folder = fs::temp_directory_path() / ("velrma-mtlx-ranges-" + std::to_string(random()));
        fs::create_directories(Folder);
        Path = (Folder / "lens.mtlx").string();
        std::ofstream(Path, std::ios::binary) << Lens;
        VelCatalogStore::Get().Reset();
        Session = std::make_unique<VelRmaSession>(Out);
        std::string message;
        ASSERT_TRUE(Session->LoadModule(VEL_MODULE_PATH, message)) << message;
        ASSERT_TRUE(Session->LoadScene(Path, message)) << message;
    }
    void TearDown() override {
        Session.reset();
        VelCatalogStore::Get().Reset();
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
        ModuleTest::TearDown();
    }

    // Plays script text; false with the failure as a test failure.
    bool Play(const std::string& text) {
        const VelRmaScriptParseResult parsed = VelRmaParseScript(text, "test");
        EXPECT_TRUE(parsed.Ok) << parsed.Message;
        std::string message;
        const bool ok = parsed.Ok && Session->Run(parsed.Script, message);
        EXPECT_TRUE(ok) << message;
        return ok;
    }
    std::string Resource(const std::string& key) {
        const std::string* text = VelCatalogStore::Get().FindResource("ND_vel_lens", key);
        return text ? *text : "(none)";
    }
    const VelRmaParameterValue& Value(const char* name) {
        return Session->GetScene()
            .FindShader(VelString("L"))
            ->FindParameter(VelString(name))
            ->GetStoredValue();
    }
    std::string Saved() {
        const std::string path = (Folder / "saved.mtlx").string();
        std::string message;
        EXPECT_TRUE(Session->Save(path, message)) << message;
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path Folder;
    std::string Path;
    std::ostringstream Out;
    std::unique_ptr<VelRmaSession> Session;
};

TEST_F(MaterialxRanges, HardAndSoftEndsBecomeTheirOwnCatalogKeys) {
    struct Case {
        const char* Key;
        const char* Expected;
    };
    const Case cases[] = {
        // The hard minimum limits; the soft range sizes the slider only.
        {"ior.Min", "0"},
        {"ior.Max", "3.4028235e+38"},
        {"ior.SoftMin", "1"},
        {"ior.SoftMax", "3"},
        {"ior.Step", "0.02"},
        {"ior.Widget", "slider"},
        {"luminance.Max", "3.4028235e+38"},
        {"luminance.SoftMin", "(none)"},
        {"luminance.SoftMax", "1000"},
        {"luminance.Step", "10"},
        {"luminance.Widget", "slider"},
        // A closed hard range alone is as before: the module derives the step.
        {"weight.Min", "0"},
        {"weight.Max", "1"},
        {"weight.Step", "(none)"},
        {"weight.SoftMin", "(none)"},
        {"weight.Widget", "slider"},
        // One hard end alone limits at that end only.
        {"bias.Min", "-3.4028235e+38"},
        {"bias.Max", "2"},
        {"bias.Step", "1"},
        {"bias.Widget", "(none)"},
        {"count.Min", "1"},
        {"count.Max", "2147483647"},
        {"count.Step", "1"},
        // A soft range alone limits nothing.
        {"level.Min", "-2147483647"},
        {"level.Max", "2147483647"},
        {"level.SoftMin", "0"},
        {"level.SoftMax", "10"},
        {"level.Step", "1"},
        {"width.SoftMax", "4"},
        {"width.Unit", "cm"},
        // Colours get no range.
        {"emission.Min", "(none)"},
        {"emission.Max", "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Expected, Resource(c.Key)) << c.Key;
}

// IOR 4 and a luminance of 5000 are shown and saved as stored; values entered beyond the soft
// range are kept exactly, the hard ends still limit.
TEST_F(MaterialxRanges, ValuesBeyondTheSoftRangeAreKeptAndTheHardRangeLimits) {
    const std::string original = Saved();
    ASSERT_TRUE(Play("open L\n"
                     "expect frame[1]/scalarSlider value 4\n"
                     "expect frame[2]/scalarSlider value 5000\n"));
    EXPECT_EQ(original, Saved());
    ASSERT_TRUE(Play("drag frame[1]/scalarSlider 4.5\n"
                     "drag frame[2]/scalarSlider 20000\n"
                     "spin frame[6]/integerSpinner 1000000\n"
                     "spin frame[4]/scalarSpinner -50\n"));
    EXPECT_EQ(4.5f, Value("ior").Numbers[0]);
    EXPECT_EQ(20000.0f, Value("luminance").Numbers[0]);
    EXPECT_EQ(1000000, Value("level").Integer);
    EXPECT_EQ(-50.0f, Value("bias").Numbers[0]);
    // The hard ends: a minimum of 0, a maximum of 1, of 2 alone, a minimum of 1 alone.
    ASSERT_TRUE(Play("drag frame[1]/scalarSlider -1\n"
                     "drag frame[3]/scalarSlider 7\n"
                     "spin frame[4]/scalarSpinner 9\n"
                     "spin frame[5]/integerSpinner -4\n"));
    EXPECT_EQ(0.0f, Value("ior").Numbers[0]);
    EXPECT_EQ(1.0f, Value("weight").Numbers[0]);
    EXPECT_EQ(2.0f, Value("bias").Numbers[0]);
    EXPECT_EQ(1, Value("count").Integer);
    const std::string saved = Saved();
    EXPECT_NE(std::string::npos, saved.find("name=\"luminance\" type=\"float\" value=\"20000\""));
    EXPECT_NE(std::string::npos, saved.find("name=\"level\" type=\"integer\" value=\"1000000\""));
}

// A colour of 4, 2, 1 is read, shown and written as it is; an edit keeps components above 1.
TEST_F(MaterialxRanges, ColoursAreNeverClamped) {
    const VelRmaParameterValue& stored = Value("emission");
    EXPECT_EQ(4.0f, stored.Numbers[0]);
    EXPECT_EQ(2.0f, stored.Numbers[1]);
    const std::string original = Saved();
    ASSERT_TRUE(Play("open L\nexpect frame[8]/colorSlider color [4,2,1]\n"));
    EXPECT_EQ(original, Saved());
    ASSERT_TRUE(Play("pick frame[8]/colorSlider 4 2 1.5\n"));
    EXPECT_NE(std::string::npos,
              Saved().find("name=\"emission\" type=\"color3\" value=\"4, 2, 1.5\""));
    ASSERT_TRUE(Play("pick frame[8]/colorSlider 8 0.5 -0.25\n"));
    EXPECT_EQ(8.0f, Value("emission").Numbers[0]);
    EXPECT_EQ(-0.25f, Value("emission").Numbers[2]);
}

} // namespace
