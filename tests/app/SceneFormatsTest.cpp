// The scene formats by file kind, through the registry and the session that velrma uses: each
// kind reads and writes in its format, a kind no format names is a scene file, and a registry
// without MaterialX (as the build without it has) refuses MaterialX documents and libraries with
// the one message velrma gives for them.
#include "app/formats/VelRmaSceneFormats.h"
#include "app/session/VelRmaSession.h"
#include "tests/app/SceneFileFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

const std::string Examples = VEL_EXAMPLES;
const std::string Absent = "this velrma was built without MaterialX support (VEL_MATERIALX=OFF)";

using SceneFormats = SceneFileTest;

struct Registry {
    const char* Name;
    std::function<std::unique_ptr<VelRmaSceneFormats>()> Make;
    bool ReadsMaterialx;
};

const Registry Registries[] = {
    {"built", VelRmaSceneFormats::Built, VEL_HAS_MATERIALX != 0},
    {"scene file only", VelRmaSceneFormats::SceneFileOnly, false},
};

TEST_F(SceneFormats, EachFileKindHasItsFormat) {
    const struct {
        const char* Path;
        const char* Kind; // null: known, without a format
    } cases[] = {
        {"a.json", "scene file"},      {"folder/a.mtlx", "MaterialX document"},
        {"a.txt", "scene file"},                                 // a kind no format names
        {"a", "scene file"},           {"a.MTLX", "scene file"}, // kinds are the ending as written
        {"a.mtlx.json", "scene file"}, {"a.json.mtlx", "MaterialX document"},
    };
    for (const Registry& registry : Registries) {
        const std::unique_ptr<VelRmaSceneFormats> formats = registry.Make();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(registry.Name) + ": " + c.Path);
            const VelRmaSceneFormat* format = formats->ForPath(c.Path);
            EXPECT_EQ(c.Kind, formats->KindOf(c.Path).Name);
            const bool materialx = std::string(c.Kind) == "MaterialX document";
            if (materialx && !registry.ReadsMaterialx) {
                EXPECT_EQ(nullptr, format);
            } else {
                ASSERT_NE(nullptr, format);
                EXPECT_EQ(c.Kind, format->Kind().Name);
            }
        }
    }
}

// What a build without MaterialX answers, through the session: the same messages velrma gives.
TEST_F(SceneFormats, WithoutMaterialxItsDocumentsAndLibrariesAreRefused) {
    std::ostringstream out;
    const std::string document = Examples + "/materialx/materials.mtlx";
    const std::string library = Examples + "/materialx/library";
    {
        VelRmaSession session(out, VelRmaSceneFormats::SceneFileOnly());
        std::string message;
        EXPECT_FALSE(session.LoadScene(document, message));
        EXPECT_EQ(document + ": cannot read a MaterialX document: " + Absent, message);
        EXPECT_EQ(nullptr, session.GetManager());
    }
    {
        VelRmaSession session(out, VelRmaSceneFormats::SceneFileOnly());
        std::string message;
        EXPECT_FALSE(session.LoadScene(Examples + "/materials.json", message, {library}));
        EXPECT_EQ(library + ": cannot read MaterialX libraries: " + Absent, message);
    }
    {
        // A scene file that names libraries of its own.
        const std::string scene =
            Write("libraries.json", "{\"version\": 1, \"libraries\": [\"lib\"]}");
        VelRmaSession session(out, VelRmaSceneFormats::SceneFileOnly());
        std::string message;
        EXPECT_FALSE(session.LoadScene(scene, message));
        EXPECT_NE(std::string::npos, message.find("cannot read MaterialX libraries: " + Absent))
            << message;
    }
    EXPECT_EQ("", out.str());
}

// A scene file is saved as a scene file, also under a kind no format names, and is never
// written as a MaterialX document, whatever the build.
TEST_F(SceneFormats, ASceneFileIsSavedAsASceneFile) {
    for (const Registry& registry : Registries) {
        SCOPED_TRACE(registry.Name);
        std::ostringstream out;
        const std::string saved = (Folder / "saved.txt").string();
        const std::string mtlx = (Folder / "saved.mtlx").string();
        {
            VelRmaSession session(out, registry.Make());
            std::string message;
            ASSERT_TRUE(session.LoadScene(Examples + "/materials.json", message)) << message;
            EXPECT_FALSE(session.Save(mtlx, message));
            EXPECT_EQ(mtlx + ": cannot be saved: a scene file is saved as a scene file (.json), "
                             "not as a MaterialX document",
                      message);
            EXPECT_FALSE(std::filesystem::exists(mtlx));
            ASSERT_TRUE(session.Save(saved, message)) << message;
        }
        VelRmaSession again(out, registry.Make());
        std::string message;
        EXPECT_TRUE(again.LoadScene(saved, message)) << message;
        EXPECT_NE(nullptr, again.FindShader("Surface"));
        EXPECT_EQ("", out.str());
    }
}

#if VEL_HAS_MATERIALX
// A MaterialX document is written back as the document it was, or saved as a scene file that
// loads with the same libraries.
TEST_F(SceneFormats, AMaterialxDocumentIsWrittenBackOrSavedAsASceneFile) {
    const std::string document = Examples + "/materialx/materials.mtlx";
    const std::string library = Examples + "/materialx/library";
    const std::string back = (Folder / "back.mtlx").string();
    const std::string scene = (Folder / "scene.json").string();
    std::ostringstream out;
    std::vector<std::string> before;
    {
        VelRmaSession session(out);
        std::string message;
        ASSERT_TRUE(session.LoadScene(document, message, {library})) << message;
        ASSERT_TRUE(session.Save(back, message)) << message;
        ASSERT_TRUE(session.Save(scene, message)) << message;
        before = SceneDescription(session.GetScene()).Lines();
    }
    EXPECT_EQ(Read(document), Read(back));
    VelRmaSession again(out);
    std::string message;
    ASSERT_TRUE(again.LoadScene(scene, message)) << message;
    EXPECT_EQ(before, SceneDescription(again.GetScene()).Lines());
}
#endif

// A registry with no format reads nothing, and says so.
TEST_F(SceneFormats, ARegistryWithoutFormatsRefusesEverything) {
    VelRmaSceneFormats formats;
    EXPECT_EQ(nullptr, formats.ForPath("a.json"));
    auto scene = std::make_unique<VelRmaScene>();
    std::string message;
    EXPECT_EQ(nullptr, formats.Load("a.json", scene, message));
    EXPECT_EQ("a.json: cannot read a scene file: this velrma reads no scene format", message);
    EXPECT_FALSE(formats.Libraries().LoadFolders({"lib"}, message));
    EXPECT_EQ("lib: cannot read shader-type libraries: no scene format of this velrma reads them",
              message);
    EXPECT_FALSE(formats.Save(nullptr, *scene, "a.json", {}, message));
}

} // namespace
