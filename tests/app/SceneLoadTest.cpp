// Loading scene files: what a good file builds, every place a shader can have, the catalog
// search path, and what a failed load leaves behind.
#include "host/objects/VelAllocationFaults.h"
#include "tests/app/SceneFileFixture.h"

#include <string>
#include <vector>

namespace {

using SceneLoad = SceneFileTest;

// A null shader is passed through as null, but most callers dereference the answer at once, so the
// shader and the parameter name must exist.
VelRmaParameterObject* Parameter(VelRmaShaderObject* shader, const char* name) {
    return shader ? shader->FindParameter(name) : nullptr;
}

} // namespace

TEST_F(SceneLoad, BuildsEveryObjectOfTheFile) {
    WriteCatalogs();
    const std::string path = Write("rich.json", RichScene());
    VelRmaScene& scene = NewScene();
    const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, scene);
    ASSERT_TRUE(loaded.Ok) << loaded.Message;
    EXPECT_EQ("", loaded.Message);
    // The result keeps the catalog path as the file writes it, with the folder of the file beside
    // it, while the store receives the two joined. Keeping the written form apart means a relative
    // entry is not lost.
    EXPECT_EQ(std::vector<std::string>{"catalogs"}, loaded.CatalogPath.Entries);
    EXPECT_EQ(Folder.string(), loaded.CatalogPath.BaseFolder);
    EXPECT_EQ(std::vector<std::string>{(Folder / "catalogs").string()},
              VelCatalogStore::Get().SearchPath());

    // The shader-type library.
    const auto& types = scene.GetShaderTypeLibrary().GetTypes();
    // Sizes are asserted, not just expected, wherever elements are indexed next: going on with a
    // short vector would read past its end.
    ASSERT_EQ(2u, types.size());
    EXPECT_EQ("Wood", types[0].Name);
    EXPECT_EQ("Oak wood", types[0].Label);
    EXPECT_EQ("VelRmaColor", types[0].OutputType);
    EXPECT_EQ("Wood", types[0].CatalogName);
    ASSERT_EQ(3u, types[0].Parameters.size());
    EXPECT_EQ("Grain", types[0].Parameters[0].DisplayName);
    EXPECT_FLOAT_EQ(0.25f, types[0].Parameters[0].Default.Numbers[0]);
    EXPECT_EQ(12, types[0].Parameters[1].Default.Integer);
    EXPECT_FLOAT_EQ(0.3f, types[0].Parameters[2].Default.Numbers[1]);
    // The file gives tint three numbers, [0.5, 0.3, 0.1], and the missing fourth is filled with 1.
    EXPECT_FLOAT_EQ(1.0f, types[0].Parameters[2].Default.Numbers[3]);
    // Noise has no label in the file, so its name stands in. The same rule gives "Doc" and the
    // parameter "samples" their display names.
    EXPECT_EQ("Noise", types[1].Label);

    // Documents and the material.
    ASSERT_EQ(2u, scene.GetDocuments().size());
    VelRmaDocument* doc = scene.GetDocuments()[0];
    VelRmaDocument* library = scene.GetDocuments()[1];
    EXPECT_EQ("Doc", doc->GetDisplayName().Str());
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_EQ("Library", library->GetObjectName().Str());
    EXPECT_EQ("Shared library", library->GetDisplayName().Str());
    EXPECT_TRUE(library->IsReadOnly());
    ASSERT_EQ(1u, scene.GetMaterials().size());
    VelRmaMaterial* material = scene.GetMaterials()[0];
    EXPECT_EQ("Mat", material->GetObjectName().Str());
    EXPECT_EQ("Material", material->GetDisplayName().Str());
    EXPECT_EQ(doc, material->GetFatherObject());
    VelRmaShaderContainer* container = material->GetContainerObject();
    EXPECT_EQ("Slots", container->GetDisplayName().Str());
    ASSERT_EQ(2u, container->GetShaderObjects().size());

    // The hand-built shader and its values.
    VelRmaShaderObject* glossy = container->GetShaderObjects()[0];
    EXPECT_EQ("Glossy", glossy->GetObjectName().Str());
    EXPECT_EQ("Glossy", glossy->GetDisplayName().Str());
    EXPECT_EQ("Glossy", glossy->GetCatalog().Str());
    EXPECT_EQ("VelRmaColor", glossy->GetOutputType().Str());
    // Glossy is written out in the file without a type, so its library type stays empty; this is
    // how it differs from a shader made from the library.
    EXPECT_EQ("", glossy->GetLibraryType().Str());
    EXPECT_EQ(container, glossy->GetFatherObject());
    EXPECT_EQ(doc, glossy->GetDocumentObject());
    ASSERT_EQ(8u, glossy->GetParameterObjects().size());
    EXPECT_TRUE(Parameter(glossy, "enabled")->GetBoolean());
    EXPECT_EQ(-3, Parameter(glossy, "samples")->GetInteger());
    EXPECT_FLOAT_EQ(0.1f, Parameter(glossy, "roughness")->GetScalar());
    EXPECT_EQ("Roughness", Parameter(glossy, "roughness")->GetDisplayName().Str());
    EXPECT_EQ("samples", Parameter(glossy, "samples")->GetDisplayName().Str());
    // The inner parentheses keep the commas of the braces from being taken as separators of macro
    // arguments. Exact comparison is fine here, as all four numbers are exact in binary.
    EXPECT_EQ((std::array<float, 4>{1.0f, 0.5f, 0.25f, 0.75f}),
              Parameter(glossy, "color")->GetColor());
    // Equality holds 0 and -0 equal, so the sign of the second number is not what this line
    // proves; SceneDescription does tell them apart.
    EXPECT_EQ((std::array<float, 3>{0.0f, -0.0f, 1e-7f}), Parameter(glossy, "normal")->GetVector());
    // The expected text is spelled as UTF-8 bytes, C3 A4 for the umlaut and E2 9C A8 for the
    // sparkle, so the check does not hang on how the compiler reads non-ASCII literals.
    EXPECT_EQ("Gl\xC3\xA4nzend \xE2\x9C\xA8", Parameter(glossy, "label")->GetText().Str());
    EXPECT_EQ("wood.png", Parameter(glossy, "map")->GetText().Str());
    EXPECT_TRUE(Parameter(glossy, "map")->IsReadOnly());
    EXPECT_FALSE(Parameter(glossy, "label")->IsReadOnly());
    EXPECT_EQ("VelRmaVoid", Parameter(glossy, "bump")->GetTypeName().Str());

    // The shader of a type: its name and defaults come from the type.
    VelRmaShaderObject* wood = container->GetShaderObjects()[1];
    EXPECT_EQ("Wood", wood->GetObjectName().Str());
    EXPECT_EQ("Wood", wood->GetLibraryType().Str());
    EXPECT_EQ("Oak wood", wood->GetDisplayName().Str());
    EXPECT_EQ("Wood", wood->GetCatalog().Str());
    EXPECT_EQ("VelRmaColor", wood->GetOutputType().Str());
    ASSERT_EQ(3u, wood->GetParameterObjects().size());
    EXPECT_FLOAT_EQ(0.25f, Parameter(wood, "grain")->GetScalar());
    EXPECT_EQ("Grain", Parameter(wood, "grain")->GetDisplayName().Str());
    // Only rings is overridden in the file, from 12 to 30; grain and tint keep the defaults of the
    // type, 0.25 and a first component of 0.5.
    EXPECT_EQ(30, Parameter(wood, "rings")->GetInteger());
    EXPECT_FLOAT_EQ(0.5f, Parameter(wood, "tint")->GetColor()[0]);

    // The shader owned by a parameter, and the connections.
    VelRmaShaderObject* bumps = scene.FindShader("Bumps");
    ASSERT_NE(nullptr, bumps);
    // The father is the parameter and not the container, which therefore lists two shaders while
    // the scene has three. The document still comes down from the shader that has the parameter.
    EXPECT_EQ(Parameter(glossy, "bump"), bumps->GetFatherObject());
    EXPECT_EQ(doc, bumps->GetDocumentObject());
    EXPECT_EQ("Noise", bumps->GetLibraryType().Str());
    EXPECT_FLOAT_EQ(4.0f, Parameter(bumps, "scale")->GetScalar());
    // The file connects color to "Oak wood" before that shader is defined, so a connection must be
    // resolvable to a shader that comes later.
    EXPECT_EQ(wood, Parameter(glossy, "color")->GetConnectedShaderObject());
    EXPECT_EQ(bumps, Parameter(glossy, "bump")->GetConnectedShaderObject());
    EXPECT_EQ(nullptr, Parameter(glossy, "roughness")->GetConnectedShaderObject());
    // A connection is recorded at both ends: the parameter knows the shader, and the shader lists
    // the parameter once.
    EXPECT_EQ(std::vector<VelRmaModelObject*>{Parameter(glossy, "color")},
              wood->GetPointingObjects());
    EXPECT_EQ(3u, scene.GetShaders().size());
}

TEST_F(SceneLoad, TheExampleOfTheFormatsDocumentLoads) {
    // Read answers an empty string for a file it cannot open, so a wrong path shows up in the
    // first assertion below, where no fence is found.
    const std::string document = Read(VEL_SCENE_FORMAT_DOC);
    const std::size_t start = document.find("```json\n");
    ASSERT_NE(std::string::npos, start);
    // The opening fence with its line break is 8 characters long, so the search for the closing
    // one starts behind it. With start at 100 and end at 300, the example is the 192 characters
    // from 108 on.
    const std::size_t end = document.find("```", start + 8);
    ASSERT_NE(std::string::npos, end);
    // An example that names a catalog which cannot be found fails to load, so the catalogs of the
    // example must be among those written here.
    WriteCatalogs();
    const std::string path = Write("example.json", document.substr(start + 8, end - start - 8));
    VelRmaScene& scene = NewScene();
    const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, scene);
    ASSERT_TRUE(loaded.Ok) << loaded.Message;
    VelRmaShaderObject* glossy = scene.FindShader("Glossy");
    VelRmaShaderObject* wood = scene.FindShader("Oak wood");
    ASSERT_NE(nullptr, glossy);
    ASSERT_NE(nullptr, wood);
    EXPECT_EQ(wood, glossy->FindParameter("color")->GetConnectedShaderObject());
    EXPECT_FLOAT_EQ(0.5f, wood->FindParameter("grain")->GetScalar());
    EXPECT_EQ(glossy->FindParameter("bump"), scene.FindShader("Bumps")->GetFatherObject());
}

TEST_F(SceneLoad, ShadersTakeTheFatherTheirPlaceInTheFileGives) {
    // Inside "shaders" an object defines a shader and a string refers to one by name. M1 refers
    // forward to B and M2 refers back to A, so both directions are covered.
    const std::string path = Write("places.json", R"({
  "documents": [
    {"name": "D",
     "materials": [
       {"name": "M1", "shaders": [{"name": "A"}, "B", {"name": "C"}],
        "ownedShaders": [{"name": "ByMaterial"}]},
       {"name": "M2", "shaders": [{"name": "B"}, "A"]}
     ],
     "ownedShaders": [{"name": "ByDocument"}],
     "unownedShaders": [{"name": "Loose"}]}
  ],
  "unownedShaders": [
    {"name": "Nowhere", "parameters": [
      {"name": "p", "type": "VelRmaVoid", "ownedShaders": [{"name": "Child"}]}
    ]}
  ]
})");
    VelRmaScene& scene = NewScene();
    const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, scene);
    ASSERT_TRUE(loaded.Ok) << loaded.Message;
    VelRmaDocument* d = scene.FindDocument("D");
    VelRmaShaderContainer* m1 = scene.FindMaterial("M1")->GetContainerObject();
    VelRmaShaderContainer* m2 = scene.FindMaterial("M2")->GetContainerObject();
    VelRmaShaderObject* a = scene.FindShader("A");
    VelRmaShaderObject* b = scene.FindShader("B");
    VelRmaShaderObject* c = scene.FindShader("C");
    VelRmaShaderObject* nowhere = scene.FindShader("Nowhere");
    // A container lists its shaders in the order of the file, and is the father of those it
    // defines; "B" is listed by M1 before M2, its father, defines it.
    EXPECT_EQ((std::vector<VelRmaShaderObject*>{a, b, c}), m1->GetShaderObjects());
    EXPECT_EQ((std::vector<VelRmaShaderObject*>{b, a}), m2->GetShaderObjects());
    EXPECT_EQ(m1, a->GetFatherObject());
    EXPECT_EQ(m2, b->GetFatherObject());
    EXPECT_EQ(m1, c->GetFatherObject());
    EXPECT_EQ(scene.FindMaterial("M1"), scene.FindShader("ByMaterial")->GetFatherObject());
    EXPECT_EQ(d, scene.FindShader("ByDocument")->GetFatherObject());
    EXPECT_EQ(nullptr, scene.FindShader("Loose")->GetFatherObject());
    // A shader under "unownedShaders" of a document has no father but keeps the document; one
    // under the top-level list, like "Nowhere", has neither.
    EXPECT_EQ(d, scene.FindShader("Loose")->GetDocumentObject());
    EXPECT_EQ(nullptr, nowhere->GetFatherObject());
    EXPECT_EQ(nullptr, nowhere->GetDocumentObject());
    EXPECT_EQ(nowhere->FindParameter("p"), scene.FindShader("Child")->GetFatherObject());
    // Having a father does not give a shader a document: Child is owned by a parameter of
    // "Nowhere", which has none to pass on.
    EXPECT_EQ(nullptr, scene.FindShader("Child")->GetDocumentObject());
    for (const char* name : {"A", "B", "C", "ByMaterial", "ByDocument"})
        EXPECT_EQ(d, scene.FindShader(name)->GetDocumentObject()) << name;
}

TEST_F(SceneLoad, WithoutACatalogPathTheCatalogsAreBesideTheFile) {
    Write("Glossy.messages.toml", "Title = \"Glossy\"\n");
    // The dots lead back to Folder, so the file lies beside the catalog. The search path is
    // expected to be Folder without them, which means the folder of the file is normalised before
    // it is used.
    const std::string path = Write("scenes/../plain.json",
                                   R"({"unownedShaders": [{"name": "G", "catalog": "Glossy"}]})");
    VelRmaScene& scene = NewScene();
    const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, scene);
    ASSERT_TRUE(loaded.Ok) << loaded.Message;
    // Without a "catalogPath" the entry is ".", taken relative to the folder of the file, not to
    // the folder the process runs in.
    EXPECT_EQ(std::vector<std::string>{"."}, loaded.CatalogPath.Entries);
    EXPECT_EQ(std::vector<std::string>{Folder.string()}, VelCatalogStore::Get().SearchPath());
    ASSERT_NE(nullptr, VelCatalogStore::Get().FindMessage("Glossy", "Title"));
}

TEST_F(SceneLoad, AFailedLoadLeavesTheSceneAndTheSearchPathAsTheyWere) {
    WriteCatalogs();
    // This path need not exist. It has to differ both from an empty path and from the one the
    // files would set, so that clearing and replacing would each be noticed.
    const std::vector<std::string> before = {"/somewhere/else"};
    // One problem found while the shaders are made, one among the connections at the end.
    const std::string missingCatalog = Write("missing.json", R"({"catalogPath": ["catalogs"],
 "documents": [{"name": "D", "ownedShaders": [{"name": "S", "catalog": "Absent"}]}]})");
    // S connects to itself, the shortest possible cycle. Its catalog is a good one, so the load
    // gets past the shaders and fails over the connection.
    const std::string cycle = Write("cycle.json", R"({"catalogPath": ["catalogs"],
 "documents": [{"name": "D", "ownedShaders": [
  {"name": "S", "catalog": "Glossy",
   "parameters": [{"name": "p", "type": "VelRmaVoid", "connect": "S"}]}]}]})");
    for (const std::string& path : {missingCatalog, cycle}) {
        SCOPED_TRACE(path);
        // The path is set again in each round, so the second file is judged by its own load and
        // not by what the first left.
        VelCatalogStore::Get().SetSearchPath(before);
        VelRmaScene& scene = NewScene();
        const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, scene);
        EXPECT_FALSE(loaded.Ok);
        EXPECT_FALSE(loaded.Message.empty());
        EXPECT_TRUE(scene.GetDocuments().empty());
        EXPECT_TRUE(scene.GetShaders().empty());
        EXPECT_TRUE(scene.GetParameters().empty());
        EXPECT_EQ(before, VelCatalogStore::Get().SearchPath());
    }
}

TEST_F(SceneLoad, RefusesASceneThatIsNotEmpty) {
    const std::string path = Write("plain.json", R"({"documents": [{"name": "D"}]})");
    VelRmaScene& scene = NewScene();
    // One document is enough to make the scene count as not empty. The size checked at the end
    // shows that it is kept and that "D" from the file is not added.
    scene.AddDocument("Already");
    const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, scene);
    EXPECT_FALSE(loaded.Ok);
    EXPECT_EQ(path + ": the scene to load into is not empty", loaded.Message);
    EXPECT_EQ(1u, scene.GetDocuments().size());
}

TEST_F(SceneLoad, AFileThatCannotBeReadIsNamed) {
    const std::string missing = (Folder / "none.json").string();
    VelRmaScene& scene = NewScene();
    // Both loads use one scene, which works because a failed load leaves it empty; otherwise the
    // second would be refused for that reason instead. The ending of the first message is the
    // wording of the system for a missing file.
    EXPECT_EQ(missing + ": cannot be read: No such file or directory",
              VelRmaSceneFile::Load(missing, scene).Message);
    EXPECT_EQ(Folder.string() + ": cannot be read: it is a folder",
              VelRmaSceneFile::Load(Folder.string(), scene).Message);
}

// Each round loads the same file into a fresh scene and lets the failure come one allocation later
// than before, so every stage of building is interrupted once and its undoing checked.
TEST_F(SceneLoad, RunningOutOfMemoryAnywhereFailsCleanly) {
    WriteCatalogs();
    const std::string path = Write("rich.json", RichScene());
    // The n-th allocation of model objects fails, for n = 1, 2, ... until the load succeeds.
    int failures = 0;
    bool loaded = false;
    std::size_t objects = 0;
    // The limit ends the loop if the load never succeeds, and the check on `loaded` after it then
    // reports that.
    while (!loaded && failures < 2000) {
        SCOPED_TRACE(failures);
        VelRmaScene& scene = NewScene();
        // The fault is armed after NewScene and cleared right after Load, so that it can strike
        // nothing but the load itself.
        VelAllocationFaults::FailAfter(failures);
        const VelRmaSceneLoadResult result = VelRmaSceneFile::Load(path, scene);
        VelAllocationFaults::Clear();
        loaded = result.Ok;
        if (!loaded) {
            ++failures;
            // The reason is checked too, since a load that failed for something else would still
            // raise the count and look like a passed round.
            EXPECT_NE(std::string::npos, result.Message.find("out of memory")) << result.Message;
            EXPECT_TRUE(scene.GetDocuments().empty());
            EXPECT_TRUE(scene.GetShaders().empty());
            EXPECT_TRUE(scene.GetParameters().empty());
            // Shader types are made from the file before any shader can use them, so they too must
            // be gone after a failure.
            EXPECT_TRUE(scene.GetShaderTypeLibrary().GetTypes().empty());
        } else {
            // RichScene makes 2 documents, 1 material, 3 shaders and 12 parameters (8 of Glossy, 3
            // of Wood, 1 of Noise), 18 in all. They must be counted before Scenes is cleared,
            // which ends the reference `scene`.
            objects = scene.GetDocuments().size() + scene.GetMaterials().size() +
                      scene.GetShaders().size() + scene.GetParameters().size();
        }
        // Destroying the scene in each round keeps the many attempts from piling up until
        // TearDown.
        Scenes.clear();
    }
    EXPECT_TRUE(loaded);
    // Making each object of the scene has failed once.
    EXPECT_GE(static_cast<std::size_t>(failures), objects);
    // With an object count of 0 the comparison above would hold whatever happened, so a clearly
    // larger count is required.
    EXPECT_GT(objects, 5u);
}
