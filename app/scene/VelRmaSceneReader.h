// VelRmaSceneReader: builds a scene from a parsed scene file (docs/scene-format.md), checking
// everything on the way; the first problem stops it as a VelRmaSceneProblem, which carries the
// byte offset in the file where the problem lies. Used by VelRmaSceneFile, which turns the
// offset into a line and a column.
#pragma once

#include "app/scene/VelPositionedJson.h"
#include "app/scene/VelRmaSceneFile.h"
#include "host/model/VelRmaScene.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

/// A problem of a scene file: where (a byte offset of the text) and what.
struct VelRmaSceneProblem {
    std::size_t Offset = 0;
    std::string Message;
};

class VelRmaSceneReader {
public:
    /// `json` must outlive the reader. `baseFolder` is the absolute folder of the scene file.
    VelRmaSceneReader(const VelPositionedJson& json, std::string baseFolder);

    /// Checks the top level of the file (an object, known keys, the version) and reads the
    /// catalog search path; with `checkFolders`, each folder it names must exist. Throws
    /// VelRmaSceneProblem.
    VelRmaSceneCatalogPath ReadCatalogPath(bool checkFolders);
    /// The node-definition library folders of the "libraries" entry (read by ReadCatalogPath),
    /// relative to the scene file's folder, and the offset of each entry.
    const VelRmaSceneCatalogPath& GetLibraries() const { return Libraries; }
    const std::vector<std::size_t>& GetLibraryOffsets() const { return LibraryOffsets; }

    /// Builds the file's scene into `scene`, which should be empty: shader types, documents,
    /// materials, shaders and parameters, then the containers' lists and the connections. With
    /// `checkCatalogs`, each catalog named is loaded through the catalog store (its search path
    /// set already) and must load without error. Throws VelRmaSceneProblem; `scene` then holds
    /// what was built before the problem.
    void Build(VelRmaScene& scene, bool checkCatalogs);
    /// After Build: the id each shader has in the file.
    std::map<const VelRmaShaderObject*, std::string> ShaderIds() const;

private:
    using Json = VelPositionedJson::Json;
    // A value of the file and its slot (VelPositionedJson::Slot): for a member that is absent,
    // the slot of the object it is missing from, whose place problems with it are reported at.
    struct Node {
        const Json* Value;
        VelPositionedJson::Slot Slot;
    };
    // Where a shader of the file is made.
    enum class Place { Container, Material, Document, Unowned, Parameter };
    struct Placement {
        Place Kind;
        VelRmaDocument* Document = nullptr;
        VelRmaMaterial* Material = nullptr;
        VelRmaParameterObject* Parameter = nullptr;
    };
    struct ShaderRecord {
        VelRmaShaderObject* Shader = nullptr;
        std::size_t Offset = 0;
        // The container that defines the shader (its father-to-be), or null.
        VelRmaShaderContainer* DefinedIn = nullptr;
    };
    struct ContainerEntry {
        // The id of the shader listed, defined in the list or referred to.
        std::string Id;
        bool Definition = false;
        std::size_t Offset = 0;
    };
    struct ContainerList {
        VelRmaMaterial* Material = nullptr;
        std::vector<ContainerEntry> Entries;
    };
    struct Connection {
        VelRmaParameterObject* Parameter = nullptr;
        std::string OwnerId;
        std::string Target;
        std::size_t Offset = 0;
    };

    [[noreturn]] void Fail(std::size_t offset, const std::string& message) const;
    std::size_t At(const Node& node) const;
    Node Member(const Node& object, const char* key) const;
    // The offset of the key of member `key` of `object` (the object's offset when it has none).
    std::size_t KeyAt(const Node& object, const std::string& key) const;
    Node Element(const Node& array, std::size_t index) const;
    bool Has(const Node& object, const char* key) const;
    void CheckObject(const Node& node, const std::string& what) const;
    void CheckKeys(const Node& object, const std::vector<const char*>& keys,
                   const std::string& what) const;
    // The string `key` of `object`; empty when absent and not required. An empty string is
    // refused unless `allowEmpty`.
    std::string String(const Node& object, const char* key, const std::string& what, bool required,
                       bool allowEmpty = false) const;
    bool Boolean(const Node& object, const char* key, const std::string& what) const;
    // The array `key` of `object`, or a null value when absent.
    Node Array(const Node& object, const char* key, const std::string& what) const;
    std::string ParameterType(const Node& object, const char* key, const std::string& what,
                              bool required) const;
    std::string OutputType(const Node& object, const std::string& what) const;
    VelRmaParameterValue Value(const Node& node, const std::string& type,
                               const std::string& what) const;
    float Number(const Node& node, const std::string& what, const std::string& type) const;
    void CheckCatalog(const Node& object, const std::string& name, const std::string& what);
    void Check(bool built, const Node& where) const;

    void ReadShaderTypes();
    void ReadDocument(const Node& node);
    void ReadMaterial(const Node& node, VelRmaDocument* document);
    void ReadShaders(const Node& object, const char* key, const Placement& placement,
                     const std::string& what);
    // Answers the shader's id.
    std::string ReadShader(const Node& node, const Placement& placement);
    void ReadParameters(const Node& node, VelRmaShaderObject* shader, const std::string& id,
                        const VelRmaShaderType* type);
    void ReadReadOnly(const Node& object, VelBaseUnknown* target, const std::string& what);
    void ReadDisplayName(const Node& object, VelRmaModelObject* target, const std::string& what);
    void FillContainers();
    void Connect();

    const VelPositionedJson& Json_;
    std::string BaseFolder;
    Node Root;
    VelRmaSceneCatalogPath Libraries;
    std::vector<std::size_t> LibraryOffsets;

    // State of one Build.
    VelRmaScene* Scene = nullptr;
    bool CheckCatalogs = false;
    std::map<std::string, ShaderRecord> Shaders;
    std::vector<ContainerList> Containers;
    std::vector<Connection> Connections;
};
