// Saving scenes: a saved scene loads back to the same model, the catalog path keeps naming the
// same folders, and a save that fails leaves an existing file as it was and nothing behind.
#include "app/scene/VelPositionedJson.h"
#include "tests/app/SceneFileFixture.h"
#include "tests/support/AsNobody.h"
#include "tests/system/CaseTable.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using SceneSave = SceneFileTest;

// The check is an EXPECT because an ASSERT macro cannot be used in a function that returns a
// value. After a parse error the test is marked failed and still gets whatever root the reader
// holds.
VelPositionedJson::Json Parsed(const std::string& text) {
    VelPositionedJson json;
    EXPECT_TRUE(json.Parse(text)) << json.Error();
    return json.Root();
}

} // namespace

// A full round trip of a loaded and edited scene: load, edit, save, load into a second scene and
// compare the two. The text is then checked for the ids it gives, and a save of the second scene
// must repeat it.
TEST_F(SceneSave, ASessionsChangesLoadBack) {
    WriteCatalogs();
    VelRmaScene& first = NewScene();
    const VelRmaSceneLoadResult loaded =
        VelRmaSceneFile::Load(Write("rich.json", RichScene()), first);
    ASSERT_TRUE(loaded.Ok) << loaded.Message;

    VelRmaDocument* doc = first.FindDocument("Doc");
    VelRmaShaderContainer* container = first.FindMaterial("Material")->GetContainerObject();
    VelRmaShaderObject* glossy = first.FindShader("Glossy");
    ASSERT_NE(nullptr, glossy);
    // New values of every type.
    glossy->FindParameter("enabled")->SetBoolean(false);
    // The numbers sit at the edges of their types: -2147483648 has no positive counterpart in 32
    // bits, 0.3f has no exact binary form, and 1e-30f and 3.4e38f lie far apart, the latter just
    // below the largest float.
    glossy->FindParameter("samples")->SetInteger(std::numeric_limits<std::int32_t>::min());
    glossy->FindParameter("roughness")->SetScalar(0.3f);
    glossy->FindParameter("color")->SetColor(0.1f, 0.2f, 0.3f);
    glossy->FindParameter("normal")->SetVector(1e-30f, -2.5f, 3.4e38f);
    // The text mixes what a JSON string must escape (a line break, quotes, a backslash) with a
    // two-byte UTF-8 character, which has to come back as the same two bytes.
    glossy->FindParameter("label")->SetText("two\nlines, \"quoted\" \\ and \xC3\xA9");
    glossy->FindParameter("map")->SetText("");
    // Shaders made in the session, as the connection dialog makes them: one added to the
    // container by AddShaderOfType, one made in the document and then added.
    VelRmaShaderObject* walnut = first.AddShaderOfType("Wood", doc, container);
    ASSERT_NE(nullptr, walnut);
    EXPECT_EQ("Oak wood 2", walnut->GetDisplayName().Str());
    walnut->SetDisplayName("Walnut");
    walnut->FindParameter("grain")->SetScalar(0.75f);
    // This call gives a document but no container, so the shader is in no slot list until
    // AddShader puts it there. It therefore comes after Walnut in the container, which fixes the
    // indices checked below.
    VelRmaShaderObject* noise = first.AddShaderOfType("Noise", doc);
    ASSERT_EQ(S_OK, container->AddShader(noise));
    ASSERT_EQ(S_OK, first.Connect(glossy->FindParameter("color"), walnut));
    ASSERT_EQ(S_OK, first.Connect(glossy->FindParameter("bump"), noise));
    // Connecting to null is a valid request that answers S_OK and leaves the parameter without a
    // source.
    ASSERT_EQ(S_OK, first.Connect(walnut->FindParameter("tint"), nullptr));
    // The marks are set after the edits, so the test does not depend on whether a read-only object
    // takes changes. "map" gets an explicit false although its shader is marked true, so the mark
    // of a parameter has to be kept apart from that of its shader.
    first.SetReadOnly(glossy, true);
    first.SetReadOnly(container, true);
    first.SetReadOnly(glossy->FindParameter("map"), false);

    const std::string saved = (Folder / "saved.json").string();
    // The catalog path is an argument of its own, so the one the load returned must be handed on
    // for the new file to name the same folders.
    const VelRmaSceneSaveResult result = VelRmaSceneFile::Save(first, saved, loaded.CatalogPath);
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_EQ("", result.Message);

    // The first scene is still compared after this call, so NewScene must leave the scenes it made
    // before alive.
    VelRmaScene& second = NewScene();
    const VelRmaSceneLoadResult reloaded = VelRmaSceneFile::Load(saved, second);
    ASSERT_TRUE(reloaded.Ok) << reloaded.Message;
    EXPECT_EQ(SceneDescription(first).Lines(), SceneDescription(second).Lines());
    // Two shaders came from the file and two from the session: 2 + 2 = 4. Glossy is at index 0,
    // Walnut at 2 and the new noise at 3.
    EXPECT_EQ(4u, second.FindMaterial("Material")->GetContainerObject()->GetShaderObjects().size());

    // Shaders of one type share their name: all but one get an id of their own.
    const VelPositionedJson::Json json = Parsed(Read(saved));
    const auto& shaders = json["documents"][0]["materials"][0]["shaders"];
    ASSERT_EQ(4u, shaders.size());
    EXPECT_FALSE(shaders[1].contains("id"));
    EXPECT_EQ("Walnut", shaders[2]["id"]);
    EXPECT_EQ("Noise #2", shaders[3]["id"]);
    // A connection names its source by id, so an id and its uses must agree. Glossy's parameter 3
    // is "color", connected to Walnut above, and parameter 7 is "bump", connected to the new
    // noise.
    EXPECT_EQ("Walnut", shaders[0]["parameters"][3]["connect"]);
    EXPECT_EQ("Noise #2", shaders[0]["parameters"][7]["connect"]);

    // The loaded scene saves to the same text.
    const std::string again = (Folder / "again.json").string();
    // The ids are part of the compared text, so a loaded scene must give its shaders the same ids
    // as the session that first saved them. Otherwise a file would change with each load and save.
    ASSERT_TRUE(VelRmaSceneFile::Save(second, again, reloaded.CatalogPath).Ok);
    EXPECT_EQ(Read(saved), Read(again));
}

// Builds a scene by hand with shaders in containers, materials, documents, parameters and nowhere
// at all, some of them shared. It then checks that one save and load brings back the same
// description and the same number of objects.
TEST_F(SceneSave, EveryPlaceAndEveryPropertyLoadsBack) {
    VelRmaScene& first = NewScene();
    VelRmaShaderTypeLibrary& library = first.GetShaderTypeLibrary();
    VelRmaShaderType every{"Every", "Every kind", "", "", {}};
    // The defaults cover the kinds of value a parameter can be made with here, down to "o", which
    // has none. A third has no finite decimal form, so it comes back equal only if enough digits
    // are written, and the colour has an alpha other than 1.
    every.Parameters = {
        {"b", "VelRmaBoolean", "", VelRmaParameterValue::OfBoolean(true)},
        {"i", "VelRmaInteger", "Count", VelRmaParameterValue::OfInteger(-7)},
        {"s", "VelRmaScalar", "", VelRmaParameterValue::OfScalar(1.0f / 3.0f)},
        {"c", "VelRmaColor", "", VelRmaParameterValue::OfColor(0.1f, 0.2f, 0.3f, 0.4f)},
        {"v", "VelRmaVector", "", VelRmaParameterValue::OfVector(-1.0f, 0.0f, 1.0f)},
        {"t", "VelRmaString", "t", VelRmaParameterValue::OfText("text")},
        {"x", "VelRmaTexture", "", VelRmaParameterValue::OfText("image.png")},
        {"o", "VelRmaVoid", "", VelRmaParameterValue()},
    };
    // The type must be in the library before AddShaderOfType can make shaders of it by name below.
    ASSERT_TRUE(library.Add(every));

    VelRmaDocument* d = first.AddDocument("D");
    VelRmaDocument* e = first.AddDocument("E");
    e->SetDisplayName("Elsewhere");
    VelRmaMaterial* m1 = first.AddMaterial(d, "M1");
    VelRmaMaterial* m2 = first.AddMaterial(d, "M2");
    m2->GetContainerObject()->SetDisplayName("Second slots");
    VelRmaMaterial* m3 = first.AddMaterial(e, "M3");
    VelRmaShaderContainer* c1 = m1->GetContainerObject();
    VelRmaShaderContainer* c2 = m2->GetContainerObject();
    VelRmaShaderObject* a = first.AddShader(c1, "A", "", "VelRmaColor");
    // B is made loose, then added to M2 (its father) and to M1.
    VelRmaShaderObject* b = first.AddShader(nullptr, "B", "", "", d);
    ASSERT_EQ(S_OK, c2->AddShader(b));
    ASSERT_EQ(S_OK, c1->AddShader(b));
    VelRmaShaderObject* c = first.AddShader(c1, "C", "", "VelRmaVoid");
    // M1 is given A, B, C in that order and M2 is given B, A. The two containers share a pair in
    // opposite orders, so a single order for the whole document could not describe both.
    ASSERT_EQ(S_OK, c2->AddShader(a));
    VelRmaShaderObject* byMaterial = first.AddShader(m1, "ByMaterial", "", "");
    VelRmaShaderObject* byDocument = first.AddShader(d, "ByDocument", "", "");
    first.AddShader(nullptr, "Loose", "", "", d);
    first.AddShaderOfType("Every", e, m3->GetContainerObject());
    // Unlike the shader of this type before it, this one has a document but no container.
    VelRmaShaderObject* every2 = first.AddShaderOfType("Every", e);
    // Negative zero compares equal to zero, so code that only compares values could take it for 0
    // and drop the sign.
    every2->FindParameter("s")->SetScalar(-0.0f);
    // "extra" is not among the parameters of the type, so the type alone cannot bring it back. Its
    // type, label and value have to be saved with the shader.
    first.AddParameter(every2, "extra", "VelRmaInteger", "More")->SetInteger(5);
    // This shader has neither an owner nor a document, and its parameter in turn owns the shader
    // it is connected to. Both must be reached by the save although no document leads to them.
    VelRmaShaderObject* nowhere = first.AddShader(nullptr, "Nowhere", "", "");
    VelRmaParameterObject* p = first.AddParameter(nowhere, "p", "VelRmaVoid");
    VelRmaShaderObject* child = first.AddShader(p, "Child", "", "VelRmaVector");
    ASSERT_EQ(S_OK, first.Connect(p, child));
    // Shaders owned by parameters, one of them named like another shader.
    VelRmaParameterObject* base = first.AddParameter(a, "base", "VelRmaVoid", "Base");
    // The inner shader has the same name as the one that owns its parameter. The connection below
    // must come back to this inner one, and the display name makes a mix-up visible.
    VelRmaShaderObject* owned = first.AddShader(base, "A", "", "");
    owned->SetDisplayName("Inner A");
    ASSERT_EQ(S_OK, first.Connect(base, owned));
    // A shared shader, pointed to by two parameters.
    ASSERT_EQ(S_OK, first.Connect(first.AddParameter(byDocument, "y", "VelRmaVoid"), c));
    ASSERT_EQ(S_OK, first.Connect(first.AddParameter(byMaterial, "z", "VelRmaVoid"), c));
    // The literal is 2^24 + 1, which a float cannot hold, so the parameter receives 16777216. It
    // is a whole number stored as a scalar, and must come back as a scalar.
    first.AddParameter(a, "weight", "VelRmaScalar")->SetScalar(16777217.0f);
    // An alpha of 1 is what the writer leaves out, so the load has to fill in 1 again.
    first.AddParameter(a, "tint", "VelRmaColor")->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Read-only marks on every kind of object.
    for (VelBaseUnknown* object :
         std::vector<VelBaseUnknown*>{e, m2, c1, b, a->FindParameter("weight")})
        ASSERT_TRUE(first.SetReadOnly(object, true));

    const std::string saved = (Folder / "places.json").string();
    // No load provided a catalog path here, so one is built from its entries as written and the
    // folder that relative entries start from.
    const VelRmaSceneSaveResult result =
        VelRmaSceneFile::Save(first, saved, VelRmaSceneCatalogPath{{"."}, Folder.string()});
    ASSERT_TRUE(result.Ok) << result.Message;
    VelRmaScene& second = NewScene();
    const VelRmaSceneLoadResult reloaded = VelRmaSceneFile::Load(saved, second);
    ASSERT_TRUE(reloaded.Ok) << reloaded.Message << "\n" << Read(saved);
    EXPECT_EQ(SceneDescription(first).Lines(), SceneDescription(second).Lines()) << Read(saved);
    // The counts catch a shared object that was saved once for each place it appears in. A and B
    // are in two containers and C feeds two parameters, so copies would raise the number.
    EXPECT_EQ(first.GetShaders().size(), second.GetShaders().size());
    EXPECT_EQ(first.GetParameters().size(), second.GetParameters().size());
}

TEST_F(SceneSave, TheCatalogPathKeepsNamingTheSameFolders) {
    WriteCatalogs();
    const std::string outside = (Folder / "outside").string();
    Write("outside/Extra.messages.toml", "Title = \"Extra\"\n");
    // One entry is relative and written with a leading "./", the other is absolute. Shader S names
    // the catalog that was written to the outside folder, so both kinds of entry are in use.
    const std::string path = Write("scene.json", R"({"catalogPath": ["./catalogs", ")" + outside +
                                                     R"("],
 "documents": [{"name": "D", "ownedShaders": [{"name": "S", "catalog": "Extra"},
                                              {"name": "T", "catalog": "Glossy"}]}]})");
    VelRmaScene& scene = NewScene();
    const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, scene);
    ASSERT_TRUE(loaded.Ok) << loaded.Message;

    struct Target {
        const char* File;
        std::vector<std::string> CatalogPath;
    };
    // The expected entries follow from the folder of the new file. From elsewhere/deeper it takes
    // two steps up to reach the scene's folder, which gives ../../catalogs; a file inside catalogs
    // names its own folder, which gives a single dot.
    const Target targets[] = {
        // In the scene's folder the entries stay as written.
        {"same.json", {"./catalogs", outside}},
        // Elsewhere relative entries are written from the new folder; absolute ones stay.
        {"elsewhere/deeper/moved.json", {"../../catalogs", outside}},
        {"catalogs/inside.json", {".", outside}},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.File);
        const std::string saved = (Folder / target.File).string();
        // Save does not create missing folders: the case IntoAFolderThatDoesNotExist expects it to
        // fail there. The test therefore makes them first.
        std::filesystem::create_directories(std::filesystem::path(saved).parent_path());
        // Each target starts from the path of the first load, not from that of the save before it,
        // so an error in one target cannot carry over to the next.
        const VelRmaSceneSaveResult result =
            VelRmaSceneFile::Save(scene, saved, loaded.CatalogPath);
        ASSERT_TRUE(result.Ok) << result.Message;
        EXPECT_EQ(target.CatalogPath,
                  Parsed(Read(saved))["catalogPath"].get<std::vector<std::string>>());
        VelRmaScene& again = NewScene();
        const VelRmaSceneLoadResult reloaded = VelRmaSceneFile::Load(saved, again);
        ASSERT_TRUE(reloaded.Ok) << reloaded.Message;
        // The written entries differ between the targets, but the folders they resolve to must be
        // equal.
        EXPECT_EQ(loaded.CatalogPath.Directories(), reloaded.CatalogPath.Directories());
    }
}

TEST_F(SceneSave, ReplacesAnExistingFileAndKeepsItsPermissions) {
    const std::string path = Write("scene.json", "previous contents\n");
    // This is mode 0640. A new file commonly gets 0644 or 0600, so finding 0640 afterwards shows
    // that the mode was taken over from the replaced file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    VelRmaScene& scene = NewScene();
    scene.AddDocument("D");
    const VelRmaSceneSaveResult result =
        VelRmaSceneFile::Save(scene, path, VelRmaSceneCatalogPath{{"."}, Folder.string()});
    ASSERT_TRUE(result.Ok) << result.Message;
    // The whole text is compared to fix the layout: two spaces for each level, short lists on one
    // line, and no entries for what the document does not have, such as materials.
    EXPECT_EQ("{\n"
              "  \"version\": 1,\n"
              "  \"catalogPath\": [\".\"],\n"
              "  \"documents\": [\n"
              "    {\n"
              "      \"name\": \"D\"\n"
              "    }\n"
              "  ]\n"
              "}\n",
              Read(path));
    EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read,
              std::filesystem::status(path).permissions());
    // The folder held one file before, so any other name here would be a temporary file left
    // behind.
    EXPECT_EQ(std::vector<std::string>{"scene.json"}, Names(Folder));
}

TEST_F(SceneSave, ThroughASymbolicLinkReplacesTheFileItNames) {
    const std::string real = Write("real.json", "previous contents\n");
    const std::filesystem::path link = Folder / "link.json";
    // The link holds a relative name, which counts from the folder of the link and not from the
    // current directory of the process.
    std::filesystem::create_symlink("real.json", link);
    VelRmaScene& scene = NewScene();
    scene.AddDocument("D");
    const VelRmaSceneSaveResult result =
        VelRmaSceneFile::Save(scene, link.string(), VelRmaSceneCatalogPath{{"."}, Folder.string()});
    ASSERT_TRUE(result.Ok) << result.Message;
    // Renaming a new file onto the link itself would turn the link into a plain file and leave
    // real.json with its old text. This check and the next one rule that out from both sides.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(std::string::npos, Read(real).find("\"name\": \"D\""));
    EXPECT_EQ((std::vector<std::string>{"link.json", "real.json"}), Names(Folder));
}

namespace {

// One way for a save to fail. Fields left null fall back to the valid scene, to "scene.json" and
// to a direct call, so a row sets just what makes it fail and the words expected in the message.
struct FailedSave {
    const char* Label;
    /// Makes the scene to save (a valid one by default).
    std::function<void(VelRmaScene&)> Build;
    /// The path to save to, relative to the folder ("scene.json", which exists, by default).
    const char* Target;
    /// Texts the message holds.
    std::vector<std::string> Words;
    /// Wraps the save (to set limits around it), or empty.
    std::function<VelRmaSceneSaveResult(std::function<VelRmaSceneSaveResult()>)> Around;
};
VEL_PRINT_CASE_AS_LABEL(FailedSave)

class FailedSaves : public SceneFileTest, public ::testing::WithParamInterface<FailedSave> {};

// The 4096 characters make the file far longer than the 64 bytes WithSmallFileLimit allows, so a
// save under that limit is sure to fail part way.
void ValidScene(VelRmaScene& scene) {
    VelRmaDocument* document = scene.AddDocument("D");
    VelRmaShaderObject* shader = scene.AddShader(document, "S", "", "");
    scene.AddParameter(shader, "label", "VelRmaString")->SetText(std::string(4096, 'x'));
}

// Writes beyond the first 64 bytes of any file fail (EFBIG) while the save runs.
VelRmaSceneSaveResult WithSmallFileLimit(const std::function<VelRmaSceneSaveResult()>& save) {
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays, so a process without privileges can
    // raise the soft one again afterwards.
    small.rlim_cur = 64;
    // By default SIGXFSZ ends the process at the first write beyond the limit. Ignored, it lets
    // the write return EFBIG, which the save can report. It must be ignored before the limit is
    // lowered.
    auto* handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const VelRmaSceneSaveResult result = save();
    // The limit goes back first and the handler second, the reverse of how they were set, so the
    // default action is never active under the small limit. The limit holds for the whole process,
    // which is why results are checked after this function returns.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);
    return result;
}

} // namespace

// Runs each failing row against the same folder and expects an error that starts with the path,
// the old text in the existing file, and the same names in the folder as before.
TEST_P(FailedSaves, LeaveTheExistingFileAndNoTemporaryFile) {
    const FailedSave& row = GetParam();
    const std::string existing = Write("scene.json", "previous contents\n");
    Write("folder.json/kept.txt", "kept\n");
    // The names are taken after the test's own files are written and before the save. Comparing
    // them later finds leftover temporary files as well as a folder created for a target in a
    // missing one.
    const std::vector<std::string> before = Names(Folder);
    VelRmaScene& scene = NewScene();
    (row.Build ? row.Build : ValidScene)(scene);
    const std::string target = (Folder / (row.Target ? row.Target : "scene.json")).string();
    auto save = [&] {
        return VelRmaSceneFile::Save(scene, target, VelRmaSceneCatalogPath{{"."}, Folder.string()});
    };
    // The lambda holds references to the locals, which is fine because it runs within this
    // statement, either directly or inside the row's wrapper.
    const VelRmaSceneSaveResult result = row.Around ? row.Around(save) : save();
    EXPECT_FALSE(result.Ok);
    const std::string prefix = target + ": cannot be saved: ";
    // Taking substr from 0 is valid even for a message shorter than the prefix; the comparison
    // then fails and prints the message.
    EXPECT_EQ(prefix, result.Message.substr(0, prefix.size())) << result.Message;
    for (const std::string& words : row.Words)
        EXPECT_NE(std::string::npos, result.Message.find(words))
            << "'" << words << "' not in: " << result.Message;
    EXPECT_EQ("previous contents\n", Read(existing));
    EXPECT_EQ(before, Names(Folder));
    // The row OverAFolder aims at this folder, so its content must survive too.
    EXPECT_EQ(std::vector<std::string>{"kept.txt"}, Names(Folder / "folder.json"));
}

// The first three rows fail in the file system: a missing folder, a folder as target, a full size
// limit. The others give a scene that can be built in memory but that Save turns down.
INSTANTIATE_TEST_SUITE_P(
    SceneFile, FailedSaves,
    ::testing::Values(
        FailedSave{"IntoAFolderThatDoesNotExist",
                   nullptr,
                   "missing/scene.json",
                   {"cannot create a temporary file in", "No such file or directory"},
                   nullptr},
        FailedSave{"OverAFolder", nullptr, "folder.json", {"it is a folder"}, nullptr},
        FailedSave{"WhenWritingFails",
                   nullptr,
                   nullptr,
                   {"cannot write", "File too large"},
                   WithSmallFileLimit},
        FailedSave{"AConnectionCycle",
                   [](VelRmaScene& scene) {
                       // A's parameter p takes B, and B's parameter q takes A. The message names q
                       // because it closes the loop: with p already connected, A would feed itself
                       // through B.
                       VelRmaDocument* d = scene.AddDocument("D");
                       VelRmaShaderObject* a = scene.AddShader(d, "A", "", "");
                       VelRmaShaderObject* b = scene.AddShader(d, "B", "", "");
                       scene.Connect(scene.AddParameter(a, "p", "VelRmaVoid"), b);
                       scene.Connect(scene.AddParameter(b, "q", "VelRmaVoid"), a);
                   },
                   nullptr,
                   {"the file would not load back: connecting parameter 'q' of shader 'B' to "
                    "shader 'A' would form a cycle"},
                   nullptr},
        FailedSave{"AConnectionOfAnotherType",
                   [](VelRmaScene& scene) {
                       // A VelRmaVector source is not wrong in itself: the test of every place
                       // connects one to a VelRmaVoid parameter and it loads back. Here the
                       // parameter asks for VelRmaColor, which does not match.
                       VelRmaDocument* d = scene.AddDocument("D");
                       VelRmaShaderObject* v = scene.AddShader(d, "V", "", "VelRmaVector");
                       VelRmaShaderObject* s = scene.AddShader(d, "S", "", "");
                       scene.Connect(scene.AddParameter(s, "c", "VelRmaColor"), v);
                   },
                   nullptr,
                   {"shader 'V' yields VelRmaVector, which cannot feed parameter 'c' of shader "
                    "'S' (VelRmaColor)"},
                   nullptr},
        FailedSave{"ANumberThatIsNotFinite",
                   [](VelRmaScene& scene) {
                       // JSON has no way to write infinity. One component out of three is enough
                       // to refuse the save, and it is also checked in a shader that belongs to no
                       // document.
                       VelRmaShaderObject* s = scene.AddShader(nullptr, "S", "", "");
                       scene.AddParameter(s, "p", "VelRmaVector")
                           ->SetVector(0.0f, std::numeric_limits<float>::infinity(), 0.0f);
                   },
                   nullptr,
                   {"a number of parameter 'p' of shader 'S' is not finite"},
                   nullptr},
        FailedSave{"ATextThatIsNotUtf8",
                   [](VelRmaScene& scene) {
                       // In UTF-8 the byte E9 opens a sequence of three bytes, but the text ends
                       // right after it, so it is not valid UTF-8 and cannot go into a JSON string
                       // as it is.
                       VelRmaShaderObject* s = scene.AddShader(nullptr, "S", "", "");
                       scene.AddParameter(s, "p", "VelRmaString")->SetText("caf\xE9");
                   },
                   nullptr,
                   {"a text of parameter 'p' of shader 'S' is not UTF-8"},
                   nullptr},
        FailedSave{"ARepeatedParameterName",
                   [](VelRmaScene& scene) {
                       // The scene accepts the second "p" without complaint, so it is the save
                       // that has to notice it. A file that lists parameters by name could not
                       // tell the two apart.
                       VelRmaShaderObject* s = scene.AddShader(nullptr, "S", "", "");
                       scene.AddParameter(s, "p", "VelRmaScalar");
                       scene.AddParameter(s, "p", "VelRmaScalar");
                   },
                   nullptr,
                   {"parameter 'p' of shader 'S' is listed twice"},
                   nullptr},
        FailedSave{"AnEmptyName",
                   [](VelRmaScene& scene) { scene.AddDocument(""); },
                   nullptr,
                   {"'name' of document '' must not be empty"},
                   nullptr},
        FailedSave{"AnOwnedShaderInAnotherDocumentThanItsOwner",
                   [](VelRmaScene& scene) {
                       // The last argument puts X in document D, while its owner's shader S was
                       // made without a document. The two places contradict each other.
                       VelRmaDocument* d = scene.AddDocument("D");
                       VelRmaShaderObject* s = scene.AddShader(nullptr, "S", "", "");
                       scene.AddShader(scene.AddParameter(s, "p", "VelRmaVoid"), "X", "", "", d);
                   },
                   nullptr,
                   {"shader 'X' lives in a document but is owned by parameter 'p' of shader "
                    "'S', which lives in none"},
                   nullptr}),
    CaseLabel());

namespace {

// Runs `save` as the user "nobody" and answers what it answered: "ok" and the notice, or the
// message.
std::string AsNobody(const std::function<VelRmaSceneSaveResult()>& save) {
    return VelRunAsNobody([&] {
        // The notice may be empty, so the leading "ok " is what tells a success from a failure in
        // the single text returned.
        const VelRmaSceneSaveResult result = save();
        return result.Ok ? "ok " + result.Notice : result.Message;
    });
}

struct Owned {
    uid_t User;
    gid_t Group;
    unsigned Mode;
};

// Follows symbolic links, as stat does. The struct starts zeroed, so a path that stat cannot read
// gives user 0, group 0 and mode 0.
Owned OwnerOf(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    // The mask drops the file type and keeps the permissions with the set-user-ID, set-group-ID
    // and sticky bits. A regular file's 0102640 becomes 02640.
    return {status.st_uid, status.st_gid, static_cast<unsigned>(status.st_mode & 07777)};
}

} // namespace

TEST_F(SceneSave, KeepsTheOwnerGroupAndModeOfTheFileItReplaces) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const std::string path = Write("scene.json", "previous contents\n");
    // The owner is set before the mode because chown may clear the set-group-ID bit. Code that
    // carries both over to a new file has to keep the same order.
    ASSERT_EQ(0, chown(path.c_str(), 65534, 65534));
    ASSERT_EQ(0, chmod(path.c_str(), 02640));
    VelRmaScene& scene = NewScene();
    scene.AddDocument("D");
    const VelRmaSceneSaveResult result =
        VelRmaSceneFile::Save(scene, path, VelRmaSceneCatalogPath{{"."}, Folder.string()});
    ASSERT_TRUE(result.Ok) << result.Message;
    // An empty notice means that nothing was lost. The unprivileged cases below show the notice
    // given when owner and group could not be kept.
    EXPECT_EQ("", result.Notice);
    const Owned owned = OwnerOf(path);
    EXPECT_EQ(65534u, owned.User);
    EXPECT_EQ(65534u, owned.Group);
    EXPECT_EQ(02640u, owned.Mode);
    EXPECT_NE(std::string::npos, Read(path).find("\"name\": \"D\""));
    EXPECT_EQ(std::vector<std::string>{"scene.json"}, Names(Folder));
}

namespace {

struct UnprivilegedSave {
    const char* Label;
    /// The mode of root's file "scene.json", in a folder everyone may write.
    unsigned Mode;
    /// What the save answers: "ok " and the notice, or the message; "{}" stands for the path.
    const char* Answer;
    /// Whether the file then holds the new text.
    bool Replaced;
};
VEL_PRINT_CASE_AS_LABEL(UnprivilegedSave)

class UnprivilegedSaves : public SceneFileTest,
                          public ::testing::WithParamInterface<UnprivilegedSave> {};

} // namespace

// Root owns the file and another user saves over it. The file's own mode must decide whether that
// is allowed, even though the folder would let that user replace any file in it.
TEST_P(UnprivilegedSaves, FollowTheFilesOwnPermissions) {
    if (geteuid() != 0)
        GTEST_SKIP() << "the cases need a file of another user";
    const UnprivilegedSave& row = GetParam();
    // Renaming onto a file needs write permission on the folder, not on the file. With the folder
    // open to everybody, the refusal for mode 0644 can only come from looking at the file itself.
    ASSERT_EQ(0, chmod(Folder.c_str(), 0777));
    const std::string path = Write("scene.json", "previous contents\n");
    ASSERT_EQ(0, chmod(path.c_str(), row.Mode));
    // Calls the writing step directly with a fixed text, so the cases depend on the handling of
    // the file and not on a scene.
    const std::string answer =
        AsNobody([&] { return VelRmaSceneFile::WriteAtomically(path, "new text\n"); });
    std::string expected = row.Answer;
    // Each row's answer must contain "{}": without it find gives npos, and replace throws.
    expected.replace(expected.find("{}"), 2, path);
    EXPECT_EQ(expected, answer);
    EXPECT_EQ(row.Replaced ? "new text\n" : "previous contents\n", Read(path));
    // A replaced file is a new one made by user 65534, who may not give it to root. A refused save
    // leaves root's file, so the user stays 0. The mode is kept in both cases.
    EXPECT_EQ(row.Replaced ? 65534u : 0u, OwnerOf(path).User);
    EXPECT_EQ(row.Mode, OwnerOf(path).Mode);
    EXPECT_EQ(std::vector<std::string>{"scene.json"}, Names(Folder));
}

INSTANTIATE_TEST_SUITE_P(
    SceneFile, UnprivilegedSaves,
    ::testing::Values(
        UnprivilegedSave{"ARootFileTheyMayOnlyRead", 0644,
                         "{}: cannot be saved: you may not write it: Permission denied", false},
        UnprivilegedSave{"ARootFileTheyMayWrite", 0666,
                         "ok {}: saved, but its owner (user 0) and group (group 0) could not be "
                         "kept: Operation not permitted",
                         true}),
    CaseLabel());

// Renaming a new file onto one name would leave the other name with the old text. A file with more
// than one link is therefore overwritten where it is, at the price of having to undo a failed
// write.
TEST_F(SceneSave, AFileWithOtherHardLinksIsWrittenInPlace) {
    const std::string path = Write("scene.json", "previous contents\n");
    const std::filesystem::path other = Folder / "other-name.json";
    std::filesystem::create_hard_link(path, other);
    VelRmaScene& scene = NewScene();
    scene.AddDocument("D");
    const VelRmaSceneSaveResult result =
        VelRmaSceneFile::Save(scene, path, VelRmaSceneCatalogPath{{"."}, Folder.string()});
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_NE(std::string::npos, Read(path).find("\"name\": \"D\""));
    EXPECT_EQ(Read(path), Read(other.string()));
    // Equal text alone could also come from two separate files. The count of 2 shows that both
    // names still lead to one file.
    EXPECT_EQ(2u, std::filesystem::hard_link_count(path));
    EXPECT_EQ((std::vector<std::string>{"other-name.json", "scene.json"}), Names(Folder));

    // A write that fails part way gives the file its old text back, and leaves no copy.
    Write("scene.json", "previous contents\n");
    VelRmaScene& bigger = NewScene();
    ValidScene(bigger);
    // The write stops at 64 bytes, when part of the new text is already in the file. The old text
    // is 18 bytes long, so it can be put back while the limit still holds.
    const VelRmaSceneSaveResult failed = WithSmallFileLimit([&] {
        return VelRmaSceneFile::Save(bigger, path, VelRmaSceneCatalogPath{{"."}, Folder.string()});
    });
    EXPECT_FALSE(failed.Ok);
    EXPECT_NE(std::string::npos, failed.Message.find("cannot write it in place")) << failed.Message;
    // Reads through the other name. Had the link been split, that name would still hold the scene
    // of the first save instead of the old text.
    EXPECT_EQ("previous contents\n", Read(other.string()));
    EXPECT_EQ((std::vector<std::string>{"other-name.json", "scene.json"}), Names(Folder));
}

TEST_F(SceneSave, RemovesTheTemporaryFilesOfInterruptedSavesOfTheSameFile) {
    // A process that has ended, as a save killed part way has.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, an ended child stays in the process table and its pid still looks in
    // use. The wait is what makes the pid count as dead.
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    const std::string path = Write("scene.json", "previous contents\n");
    // A temporary name is a dot, the name of the scene file, ".tmp-", the pid of the saving
    // process and a number. Both files made here carry the dead pid, one half written and one
    // empty, and both must go.
    Write(".scene.json.tmp-" + dead + "-12345", "half a save");
    Write(".scene.json.tmp-" + dead + "-678", "");
    // A save still running (pid 1 runs), another file's, and a name of the user's own are kept.
    Write(".scene.json.tmp-1-42", "running");
    Write(".other.json.tmp-" + dead + "-1", "another file's");
    Write(".scene.json.tmp-notes", "the user's");
    VelRmaScene& scene = NewScene();
    scene.AddDocument("D");
    const VelRmaSceneSaveResult result =
        VelRmaSceneFile::Save(scene, path, VelRmaSceneCatalogPath{{"."}, Folder.string()});
    ASSERT_TRUE(result.Ok) << result.Message;
    // Of the six files there, the two with the dead pid for this scene are gone. The three others
    // stay because the pid is running, the scene's name differs, or no pid follows "tmp-".
    EXPECT_EQ((std::vector<std::string>{".other.json.tmp-" + dead + "-1", ".scene.json.tmp-1-42",
                                        ".scene.json.tmp-notes", "scene.json"}),
              Names(Folder));
}

// What the writer would leave out as said anyway (a label equal to the name, an empty output
// type, a colour's alpha of 1) stays as the file wrote it when nothing changed it.
TEST_F(SceneSave, ASaveWithoutEditsKeepsWhatTheWriterWouldLeaveOut) {
    WriteCatalogs();
    // The layout is not the writer's own: several entries share a line and numbers such as 1 have
    // no decimal point. Writing the text anew would therefore show up in the comparison.
    const std::string text = R"({
  "catalogPath": ["catalogs"],
  "shaderTypes": [
    {"name": "Wood", "label": "Wood", "outputType": "", "catalog": "Wood",
     "parameters": [{"name": "tint", "type": "VelRmaColor", "value": [0.55, 0.35, 0.2, 1]}]}
  ],
  "documents": [{"name": "Doc", "materials": [{"name": "Material", "shaders": [
    {"name": "Glossy", "catalog": "Glossy", "outputType": "", "parameters": [
      {"name": "color", "type": "VelRmaColor", "value": [1, 0.5, 0.25, 1]},
      {"name": "roughness", "type": "VelRmaScalar", "value": 0.1}
    ]}
  ]}]}]
}
)";
    const std::string path = Write("said.json", text);
    VelRmaScene& scene = NewScene();
    VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, scene);
    ASSERT_TRUE(loaded.Ok) << loaded.Message;
    // The last argument hands over what the load kept of the file, which lets the save leave
    // unchanged text alone. Saves without it, as in the tests above, come out in the writer's own
    // layout.
    const VelRmaSceneSaveResult saved =
        VelRmaSceneFile::Save(scene, path, loaded.CatalogPath, {}, &loaded.File);
    ASSERT_TRUE(saved.Ok) << saved.Message;
    EXPECT_EQ(text, Read(path));

    // An edit changes its own value and nothing of the rest.
    scene.FindShader("Glossy")->FindParameter("roughness")->SetScalar(0.5f);
    // The same File serves a second save, so it must still fit the text on disk after the first
    // one.
    ASSERT_TRUE(VelRmaSceneFile::Save(scene, path, loaded.CatalogPath, {}, &loaded.File).Ok);
    std::string expected = text;
    // The 12 is the length of the replaced text: 7 characters for the quoted key, 2 for the colon
    // and space, 3 for the number.
    expected.replace(expected.find("\"value\": 0.1"), 12, "\"value\": 0.5");
    EXPECT_EQ(expected, Read(path));
}

// Edits a loaded file in three rounds, with no change, with values only, and with a new shader and
// connection. The expected text is the original with the same replacements made by hand.
TEST_F(SceneSave, EditsChangeOnlyTheirOwnTextAndShadersKeepTheirIds) {
    WriteCatalogs();
    const std::string path = Write("rich.json", RichScene());
    VelRmaScene& scene = NewScene();
    VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, scene);
    ASSERT_TRUE(loaded.Ok) << loaded.Message;
    auto save = [&] {
        const VelRmaSceneSaveResult saved =
            VelRmaSceneFile::Save(scene, path, loaded.CatalogPath, {}, &loaded.File);
        EXPECT_TRUE(saved.Ok) << saved.Message;
    };
    std::string expected = RichScene();
    // Replaces the first match only, so each search text carries enough around the value to hit
    // the right place. A text that is not found ends this lambda, not the whole test.
    auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = expected.find(from);
        ASSERT_NE(std::string::npos, at) << from;
        expected.replace(at, from.size(), to);
    };

    // Nothing changed: the same bytes.
    save();
    EXPECT_EQ(RichScene(), Read(path));

    // Six values of three shaders.
    VelRmaShaderObject* glossy = scene.FindShader("Glossy");
    // All six edits go into one save. Their new texts differ in length from the old ones, so an
    // edit early in the file moves the places of those after it.
    glossy->FindParameter("enabled")->SetBoolean(false);
    glossy->FindParameter("samples")->SetInteger(4);
    glossy->FindParameter("roughness")->SetScalar(0.5f);
    glossy->FindParameter("label")->SetText("Matt");
    scene.FindShader("Oak wood")->FindParameter("rings")->SetInteger(31);
    scene.FindShader("Bumps")->FindParameter("scale")->SetScalar(5.0f);
    save();
    replace(R"("enabled", "type": "VelRmaBoolean", "value": true)",
            R"("enabled", "type": "VelRmaBoolean", "value": false)");
    replace(R"("value": -3})", R"("value": 4})");
    replace(R"("Roughness", "value": 0.1})", R"("Roughness", "value": 0.5})");
    // The old label holds characters of several bytes, so places in the text have to be counted in
    // bytes and not in characters.
    replace(R"("value": "Glänzend ✨")", R"("value": "Matt")");
    // The file wrote this scalar as 4, but a changed scalar is written with a decimal point, as
    // 5.0. The integer parameters above and below stay without one.
    replace(R"([{"name": "scale", "value": 4}])", R"([{"name": "scale", "value": 5.0}])");
    replace(R"([{"name": "rings", "value": 30}])", R"([{"name": "rings", "value": 31}])");
    EXPECT_EQ(expected, Read(path));

    // A new connection to a new shader: the rest stays as it was, "Oak wood" keeps its id (the
    // new shader of its type takes the type's name).
    VelRmaShaderObject* walnut = scene.AddShaderOfType(
        "Wood", scene.FindDocument("Doc"), scene.FindMaterial("Material")->GetContainerObject());
    ASSERT_NE(nullptr, walnut);
    ASSERT_EQ(S_OK, scene.Connect(glossy->FindParameter("color"), walnut));
    save();
    const std::string text = Read(path);
    // In the first test, saved without the loaded file, the new shader of this type got the id and
    // the old one went without. Here the id already in the file has priority, so other text that
    // names it stays valid.
    EXPECT_NE(std::string::npos, text.find(R"({"type": "Wood", "id": "Oak wood", "parameters")"))
        << text;
    EXPECT_NE(std::string::npos, text.find(R"("value": [1, 0.5, 0.25, 0.75],
           "connect": "Wood"})"))
        << text;
    // Both parts are cut at the place found in the expected text, so they have the same length.
    // The comparison stops where the shaders begin, since the new shader and connection change the
    // text from there on.
    EXPECT_EQ(expected.substr(0, expected.find(R"("shaders": [)")),
              text.substr(0, expected.find(R"("shaders": [)")));

    // And it loads back as the scene is.
    VelRmaScene& again = NewScene();
    const VelRmaSceneLoadResult reloaded = VelRmaSceneFile::Load(path, again);
    ASSERT_TRUE(reloaded.Ok) << reloaded.Message << "\n" << text;
    // The comparison is with the edited scene, so the mix of kept and new text must also mean the
    // right thing and not just look right.
    EXPECT_EQ(SceneDescription(scene).Lines(), SceneDescription(again).Lines());
}
