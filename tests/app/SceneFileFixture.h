// Support for the scene-file tests: a fixture with a temporary folder for scene and catalog
// files, which checks that the test leaves no object alive; and a description of a scene as
// sorted lines, which two scenes share exactly when they hold the same model.
#pragma once

#include "app/scene/VelRmaSceneFile.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/system/VelCatalogStore.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

/// Each test gets an empty temporary folder and a reset catalog store; scenes made with
/// NewScene() are destroyed before the ledger is read.
class SceneFileTest : public LedgerTest {
protected:
    // The base class is set up before the folder and the store, and TearDown undoes them in the
    // reverse order, so the ledger spans all that a test does.
    void SetUp() override {
        LedgerTest::SetUp();
        // One counter serves the whole process, so two tests that run in it differ in the last
        // part of the folder name (0, then 1). The random part keeps apart processes that run at
        // the same time and each count from 0.
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        Folder =
            std::filesystem::temp_directory_path() /
            ("velrma-scene-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(Folder);
        // The store is shared by the process, and a successful load sets its search path. Without
        // this reset a test could find catalogs through the path that an earlier test left.
        VelCatalogStore::Get().Reset();
    }
    void TearDown() override {
        // Clearing here, not leaving it to the fixture's destructor, matters: the destructor runs
        // after TearDown, when LedgerTest::TearDown has already done its check, and the objects of
        // the scenes would still be alive then.
        Scenes.clear();
        VelCatalogStore::Get().Reset();
        std::error_code ignored;
        // With an error code the removal does not throw, so a file that cannot be deleted neither
        // fails the test nor keeps LedgerTest::TearDown from running.
        std::filesystem::remove_all(Folder, ignored);
        LedgerTest::TearDown();
    }

public:
    /// Writes `text` to `relative` in the folder (making folders on the way); answers its path.
    std::string Write(const std::string& relative, const std::string& text) {
        // `relative` must not be absolute, since joining an absolute path would drop Folder and
        // write outside it. Dots are kept as given: "scenes/../plain.json" comes back with them,
        // which one load test relies on.
        const std::filesystem::path path = Folder / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the path is returned. Binary mode keeps each "\n" a single
        // byte on every platform.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // A file that cannot be opened gives an empty string, the same as an empty file, so a caller
    // must check the text it gets. The bytes are read unconverted, which lets two files be
    // compared exactly.
    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    /// The names in `folder`, sorted.
    static std::vector<std::string> Names(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        // Entries of subfolders are not visited, and a folder that does not exist makes the
        // iterator throw.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // The order in which a folder is iterated is unspecified; sorting makes the result fit for
        // comparison with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    VelRmaScene& NewScene() {
        // Each scene has its own allocation, so a reference answered earlier stays valid when the
        // vector grows. It ends when Scenes is cleared, in TearDown or by the test itself.
        Scenes.push_back(std::make_unique<VelRmaScene>());
        return *Scenes.back();
    }
    /// The catalogs the scenes of the tests name: three good ones and a malformed one, in
    /// `catalogs/`.
    void WriteCatalogs() {
        Write("catalogs/Glossy.messages.toml", "[roughness]\nLabel = \"Roughness\"\n");
        Write("catalogs/Wood.messages.toml", "[grain]\nLabel = \"Grain\"\n");
        Write("catalogs/Noise.resources.toml", "[scale]\nMinimum = 0\n");
        // The quote after Label is not closed before the line ends, which TOML does not allow.
        // RichScene does not name this catalog, so its presence does not disturb a load of that
        // scene.
        Write("catalogs/Broken.messages.toml", "[roughness]\nLabel = \"Rough\n");
    }

    /// A scene with two shader types, a material whose container holds a hand-built shader (a
    /// parameter of each type, two connections, one to a shader its parameter owns) and a shader
    /// of a type, and a read-only second document. Its catalogs are those of WriteCatalogs.
    static std::string RichScene() {
        // Several values are chosen to be hard to carry over: 0.1 and 1e-7 have no exact float, -0
        // has a sign that equality ignores, and the label is not ASCII. "Oak wood" is connected
        // before the shader with that id appears, and "Bumps" is owned by the very parameter that
        // connects to it. Tests compare against these numbers, so a change here must be made there
        // too.
        return R"({
  "version": 1,
  "catalogPath": ["catalogs"],
  "shaderTypes": [
    {"name": "Wood", "label": "Oak wood", "outputType": "VelRmaColor", "catalog": "Wood",
     "parameters": [
       {"name": "grain", "type": "VelRmaScalar", "displayName": "Grain", "value": 0.25},
       {"name": "rings", "type": "VelRmaInteger", "value": 12},
       {"name": "tint", "type": "VelRmaColor", "value": [0.5, 0.3, 0.1]}
     ]},
    {"name": "Noise", "outputType": "VelRmaVector", "catalog": "Noise",
     "parameters": [{"name": "scale", "type": "VelRmaScalar", "value": 1}]}
  ],
  "documents": [
    {"name": "Doc", "materials": [
      {"name": "Mat", "displayName": "Material", "container": {"displayName": "Slots"},
       "shaders": [
        {"name": "Glossy", "catalog": "Glossy", "outputType": "VelRmaColor", "parameters": [
          {"name": "enabled", "type": "VelRmaBoolean", "value": true},
          {"name": "samples", "type": "VelRmaInteger", "value": -3},
          {"name": "roughness", "type": "VelRmaScalar", "displayName": "Roughness", "value": 0.1},
          {"name": "color", "type": "VelRmaColor", "value": [1, 0.5, 0.25, 0.75],
           "connect": "Oak wood"},
          {"name": "normal", "type": "VelRmaVector", "value": [0, -0, 1e-7]},
          {"name": "label", "type": "VelRmaString", "value": "Glänzend ✨"},
          {"name": "map", "type": "VelRmaTexture", "value": "wood.png", "readOnly": true},
          {"name": "bump", "type": "VelRmaVoid", "connect": "Bumps", "ownedShaders": [
            {"type": "Noise", "id": "Bumps", "displayName": "Bumps",
             "parameters": [{"name": "scale", "value": 4}]}
          ]}
        ]},
        {"type": "Wood", "id": "Oak wood", "parameters": [{"name": "rings", "value": 30}]}
      ]}
    ]},
    {"name": "Library", "displayName": "Shared library", "readOnly": true}
  ]
}
)";
    }

    std::filesystem::path Folder;
    std::vector<std::unique_ptr<VelRmaScene>> Scenes;
};

/// Describes every object of a scene, with shaders named by where they are (their father and
/// their rank among the shaders of that father), so that the description does not depend on the
/// order in which the shaders were made. Pointing records are listed as a set.
class SceneDescription {
public:
    // The description keeps a reference, so the scene must outlive it. The strings from Lines()
    // are independent of the scene and can be compared after it is gone.
    explicit SceneDescription(const VelRmaScene& scene) : Scene(scene) {}

    // Each line begins with a kind or a path and is built from names, values and positions, with
    // no address in it. That is what lets lines of two separately loaded scenes be equal.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const VelRmaShaderType& type : Scene.GetShaderTypeLibrary().GetTypes()) {
            std::string line = "type " + type.Name + " label=" + type.Label +
                               " output=" + type.OutputType + " catalog=" + type.CatalogName;
            // Parameters are joined in the order of the type, so reordering them changes the line,
            // while the order of the types themselves is lost in the final sort.
            for (const VelRmaParameterDefinition& definition : type.Parameters)
                line += " | " + definition.Name + " " + definition.Type +
                        " display=" + definition.DisplayName +
                        " default=" + ValueText(definition.Default, definition.Type);
            lines.push_back(line);
        }
        for (VelRmaDocument* document : Scene.GetDocuments())
            lines.push_back(DocumentPath(document) + " " + Common(document));
        for (VelRmaMaterial* material : Scene.GetMaterials()) {
            VelRmaShaderContainer* container = material->GetContainerObject();
            std::string line = MaterialPath(material) + " " + Common(material) + " container " +
                               Common(container) + " holds";
            // A listed shader may have another father, so it is named by its own path. If material
            // 0 lists A, B, C and material 1, the father of B, lists B, A, the first line holds
            // doc0/material0/shaders[0], doc0/material1/shaders[0] and doc0/material0/shaders[2].
            for (VelRmaShaderObject* shader : container->GetShaderObjects())
                line += " " + ShaderPath(shader);
            lines.push_back(line);
        }
        for (VelRmaShaderObject* shader : Scene.GetShaders()) {
            std::string line = ShaderPath(shader) + " " + Common(shader) +
                               " catalog=" + shader->GetCatalog().Str() +
                               " output=" + shader->GetOutputType().Str() +
                               " library=" + shader->GetLibraryType().Str() +
                               " in=" + DocumentPath(shader->GetDocumentObject());
            for (VelRmaParameterObject* parameter : shader->GetParameterObjects()) {
                // Value and connection are both written, so a lost value shows even under a
                // connection. In RichScene the color parameter ends in
                // "VelRmaColor=1,0.5,0.25,0.75 -> doc0/material0/shaders[1]".
                line += " | " + Common(parameter) + " " + parameter->GetTypeName().Str() + "=" +
                        ValueText(parameter->GetStoredValue(), parameter->GetTypeName().Str());
                if (parameter->GetConnectedShaderObject())
                    line += " -> " + ShaderPath(parameter->GetConnectedShaderObject());
            }
            std::vector<std::string> pointing;
            for (VelRmaModelObject* object : shader->GetPointingObjects()) {
                auto* parameter = dynamic_cast<VelRmaParameterObject*>(object);
                // A pointing object that is no parameter becomes "?", so it still counts and makes
                // the line differ from one without it.
                pointing.push_back(parameter ? ParameterPath(parameter) : "?");
            }
            std::sort(pointing.begin(), pointing.end());
            line += " pointed by";
            for (const std::string& path : pointing)
                line += " " + path;
            lines.push_back(line);
        }
        // The scene lists its shaders in an order that may differ between two equal scenes;
        // sorting the finished lines removes that difference.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // The path climbs from father to father: a shader owned by a parameter calls ParameterPath,
    // which calls back here for the parameter's shader, until a material, a document or no father
    // is reached. "Bumps" of RichScene becomes doc0/material0/shaders[0]/bump/owned[0].
    std::string ShaderPath(const VelRmaShaderObject* shader) const {
        VelRmaModelObject* father = shader->GetFatherObject();
        if (auto* container = dynamic_cast<VelRmaShaderContainer*>(father)) {
            const auto& shaders = container->GetShaderObjects();
            // The position counts every shader the container lists, also those with another
            // father, so it equals the index in GetShaderObjects().
            const auto at = std::find(shaders.begin(), shaders.end(), shader) - shaders.begin();
            return MaterialPath(container->GetMaterialObject()) + "/shaders[" + std::to_string(at) +
                   "]";
        }
        std::string place;
        if (auto* material = dynamic_cast<VelRmaMaterial*>(father))
            place = MaterialPath(material) + "/owned";
        else if (auto* document = dynamic_cast<VelRmaDocument*>(father))
            place = DocumentPath(document) + "/owned";
        else if (auto* parameter = dynamic_cast<VelRmaParameterObject*>(father))
            place = ParameterPath(parameter) + "/owned";
        else
            place = DocumentPath(shader->GetDocumentObject()) + "/unowned";
        // Outside a container the rank is the number of earlier shaders in the scene with the same
        // father. Shaders without a father must also share the document: otherwise a loose shader
        // of doc0 and one of no document would be counted together, and the later would get rank 1
        // in place of 0.
        int rank = 0;
        for (VelRmaShaderObject* other : Scene.GetShaders()) {
            if (other == shader)
                break;
            if (other->GetFatherObject() == father &&
                (father || other->GetDocumentObject() == shader->GetDocumentObject()))
                ++rank;
        }
        return place + "[" + std::to_string(rank) + "]";
    }

private:
    static std::string Number(float value) {
        char text[32];
        // Nine significant digits tell any two different floats apart, so 0.1f prints as
        // 0.100000001 and a value changed in its last bit shows. A negative zero prints as "-0",
        // unlike 0. The longest finite results take about 15 characters, well within the buffer.
        std::snprintf(text, sizeof text, "%.9g", value);
        return text;
    }
    // The type name decides which member of the value is read; the others are left out, such as
    // the fourth number of a vector. Types not tested for, like VelRmaString and VelRmaTexture,
    // end at the quoted text.
    static std::string ValueText(const VelRmaParameterValue& value, const std::string& type) {
        if (type == "VelRmaBoolean")
            return value.Boolean ? "true" : "false";
        if (type == "VelRmaInteger")
            return std::to_string(value.Integer);
        if (type == "VelRmaScalar")
            return Number(value.Numbers[0]);
        if (type == "VelRmaColor")
            return Number(value.Numbers[0]) + "," + Number(value.Numbers[1]) + "," +
                   Number(value.Numbers[2]) + "," + Number(value.Numbers[3]);
        if (type == "VelRmaVector")
            return Number(value.Numbers[0]) + "," + Number(value.Numbers[1]) + "," +
                   Number(value.Numbers[2]);
        if (type == "VelRmaVoid")
            return "-";
        return "\"" + value.Text.Str() + "\"";
    }
    static std::string Common(const VelRmaModelObject* object) {
        return "name=" + object->GetObjectName().Str() +
               " display=" + object->GetDisplayName().Str() +
               (object->IsReadOnly() ? " read-only" : "");
    }
    // A shader may belong to no document, hence the answer for null. The number is the position in
    // the scene, so the order of documents is part of the description.
    std::string DocumentPath(const VelRmaDocument* document) const {
        if (!document)
            return "nowhere";
        const auto& documents = Scene.GetDocuments();
        return "doc" + std::to_string(std::find(documents.begin(), documents.end(), document) -
                                      documents.begin());
    }
    // Materials are numbered within their own document, so adding one to doc0 leaves the paths in
    // doc1 alone. The list is held in a local so that both iterators come from the same vector.
    std::string MaterialPath(const VelRmaMaterial* material) const {
        const auto materials = Scene.GetMaterials(material->GetDocumentObject());
        return DocumentPath(material->GetDocumentObject()) + "/material" +
               std::to_string(std::find(materials.begin(), materials.end(), material) -
                              materials.begin());
    }
    std::string ParameterPath(const VelRmaParameterObject* parameter) const {
        return ShaderPath(parameter->GetShaderObject()) + "/" + parameter->GetObjectName().Str();
    }

    const VelRmaScene& Scene;
};
