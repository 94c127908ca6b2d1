// The reader walks the file in a fixed order: the top level and the catalog search path, the
// shader types, the documents (each with its materials, their containers' shaders and owned
// shaders, then its own shaders), the shaders of no document; then it fills the containers'
// lists and makes the connections, which may name shaders defined anywhere in the file. The
// first problem met stops it.
#include "app/scene/VelRmaSceneReader.h"
#include "app/script/VelRmaText.h"

#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/model/VelRmaShaderTypeLibrary.h"
#include "host/system/VelCatalogStore.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

// These tables list the keys CheckKeys accepts for each kind of object. A key that a reading
// method starts to use must be added here too, or files holding it are refused as having an
// unknown key.
const std::vector<const char*> SceneKeys = {"version",     "catalogPath", "libraries",
                                            "shaderTypes", "documents",   "unownedShaders"};
const std::vector<const char*> ShaderTypeKeys = {"name", "label", "outputType", "catalog",
                                                 "parameters"};
const std::vector<const char*> TypeParameterKeys = {"name", "type", "displayName", "value"};
const std::vector<const char*> DocumentKeys = {"name",      "displayName",  "readOnly",
                                               "materials", "ownedShaders", "unownedShaders"};
const std::vector<const char*> MaterialKeys = {"name",      "displayName", "readOnly",
                                               "container", "shaders",     "ownedShaders"};
const std::vector<const char*> ContainerKeys = {"displayName", "readOnly"};
const std::vector<const char*> ShaderKeys = {"id",      "name",       "type",     "displayName",
                                             "catalog", "outputType", "readOnly", "parameters"};
const std::vector<const char*> ParameterKeys = {"name",  "type",    "displayName", "readOnly",
                                                "value", "connect", "ownedShaders"};

// Used in messages only. What is accepted is decided by VelRmaParameterValue::IsFeedingType, so
// the two have to be kept in step by hand.
const char* const ParameterTypes =
    "VelRmaBoolean, VelRmaColor, VelRmaInteger, VelRmaScalar, VelRmaString, VelRmaTexture, "
    "VelRmaVector, VelRmaVoid";

// The one version accepted when a file gives a version; a file without the key is read as well.
constexpr int SupportedVersion = 1;

// A name as messages show it: on one line, whatever it holds.
std::string Quoted(const std::string& text) {
    return "'" + VelRmaShownText(text) + "'";
}

// Joins a message of several lines into one: "a\nb" becomes "a; b".
std::string OneLine(std::string text) {
    std::string line;
    for (char c : text) {
        if (c == '\n')
            line += "; ";
        else
            line += c;
    }
    return line;
}

// Accepts null, which stands for a shader that lives in no document.
std::string DocumentText(const VelRmaDocument* document) {
    return document ? "document " + Quoted(document->GetObjectName().Str()) : "no document";
}

} // namespace

// Keeps a pointer into the parsed JSON, so that object must outlive the reader.
VelRmaSceneReader::VelRmaSceneReader(const VelPositionedJson& json, std::string baseFolder)
    : Json_(json), BaseFolder(std::move(baseFolder)), Root{&json.Root(), json.RootSlot()} {}

// --- Access with checks --------------------------------------------------------------------

void VelRmaSceneReader::Fail(std::size_t offset, const std::string& message) const {
    // Throws and so does not return: code after a failed check can rely on the condition that was
    // checked. The offset is a position in the file's text.
    throw VelRmaSceneProblem{offset, message};
}

std::size_t VelRmaSceneReader::At(const Node& node) const {
    return Json_.SlotValueOffset(node.Slot);
}

// Searches by position because ChildSlot needs the member's index to find its place in the text. A
// missing key, or a node that is no object, gives a null value with the slot of the object itself,
// so a message about the missing member points at the object. The null is static, which keeps the
// returned pointer valid after the call.
VelRmaSceneReader::Node VelRmaSceneReader::Member(const Node& object, const char* key) const {
    static const Json null;
    if (object.Value->is_object()) {
        const Json::object_t& members = object.Value->get_ref<const Json::object_t&>();
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members.begin()[i].first == key)
                return {&members.begin()[i].second, Json_.ChildSlot(object.Slot, i)};
    }
    return {&null, object.Slot};
}

// Gives the place of the key rather than of its value, for messages where the key itself is wrong.
// Without such a key it falls back to the place of the object.
std::size_t VelRmaSceneReader::KeyAt(const Node& object, const std::string& key) const {
    if (object.Value->is_object()) {
        const Json::object_t& members = object.Value->get_ref<const Json::object_t&>();
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members.begin()[i].first == key)
                return Json_.SlotKeyOffset(Json_.ChildSlot(object.Slot, i));
    }
    return At(object);
}

// Does no bounds check: the node must be an array and the index below its size.
VelRmaSceneReader::Node VelRmaSceneReader::Element(const Node& array, std::size_t index) const {
    return {&(*array.Value)[index], Json_.ChildSlot(array.Slot, index)};
}

// A key whose value is null counts as present, so it goes on to the type checks and is refused
// there instead of passing as absent.
bool VelRmaSceneReader::Has(const Node& object, const char* key) const {
    return object.Value->is_object() && object.Value->contains(key);
}

void VelRmaSceneReader::CheckObject(const Node& node, const std::string& what) const {
    if (!node.Value->is_object())
        Fail(At(node), what + " must be a JSON object");
}

// Stops at the first key that is not in the list. The node must already have passed CheckObject.
void VelRmaSceneReader::CheckKeys(const Node& object, const std::vector<const char*>& keys,
                                  const std::string& what) const {
    for (auto member = object.Value->begin(); member != object.Value->end(); ++member) {
        const std::string& key = member.key();
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) !=
            keys.end())
            continue;
        std::string message = "unknown key " + Quoted(key) + " in " + what;
        const char* closest = nullptr;
        // Starting at 3 with a strict comparison means only a known key at distance 2 or less is
        // suggested, and on a tie the one listed first wins. "conect" is one edit away from
        // "connect" and gets the suggestion; a key far from all known ones gets the full list
        // instead.
        std::size_t best = 3;
        for (const char* known : keys) {
            const std::size_t distance = VelRmaEditDistance(key, known);
            if (distance < best) {
                best = distance;
                closest = known;
            }
        }
        if (closest) {
            message += " (did you mean " + Quoted(closest) + "?)";
        } else {
            message += " (the keys are:";
            for (std::size_t i = 0; i < keys.size(); ++i)
                message += std::string(i ? ", " : " ") + keys[i];
            message += ")";
        }
        Fail(KeyAt(object, key), message);
    }
}

// A missing optional key gives an empty string, the same result as an empty text where allowEmpty
// permits one. Callers that must tell these apart ask Has first.
std::string VelRmaSceneReader::String(const Node& object, const char* key, const std::string& what,
                                      bool required, bool allowEmpty) const {
    if (!Has(object, key)) {
        if (required)
            Fail(At(object), what + " needs " + Quoted(key));
        return std::string();
    }
    const Node value = Member(object, key);
    if (!value.Value->is_string())
        Fail(At(value), Quoted(key) + " of " + what + " must be a string");
    const std::string& text = value.Value->get_ref<const std::string&>();
    if (text.empty() && !allowEmpty)
        Fail(At(value), Quoted(key) + " of " + what + " must not be empty");
    // The model's names and texts end at a NUL: a name holding one could never be found again.
    if (text.find('\0') != std::string::npos)
        Fail(At(value), Quoted(key) + " of " + what + " must not hold a NUL character");
    return text;
}

// Has no notion of an optional key: a missing one reads as null and is refused. Callers therefore
// test Has before calling.
bool VelRmaSceneReader::Boolean(const Node& object, const char* key,
                                const std::string& what) const {
    const Node value = Member(object, key);
    if (!value.Value->is_boolean())
        Fail(At(value), Quoted(key) + " of " + what + " must be true or false");
    return value.Value->get<bool>();
}

// A missing key is fine and gives the null node, whose size is 0, so the callers' loops simply run
// no times. A key that is present must hold an array; an explicit null is refused.
VelRmaSceneReader::Node VelRmaSceneReader::Array(const Node& object, const char* key,
                                                 const std::string& what) const {
    const Node value = Member(object, key);
    if (Has(object, key) && !value.Value->is_array())
        Fail(At(value), Quoted(key) + " of " + what + " must be an array");
    return value;
}

// An empty result means that an optional type was not given, and skips the check of the name.
std::string VelRmaSceneReader::ParameterType(const Node& object, const char* key,
                                             const std::string& what, bool required) const {
    const std::string type = String(object, key, what, required);
    if (!type.empty() && !VelRmaParameterValue::IsFeedingType(type))
        Fail(At(Member(object, key)), "unknown parameter type " + Quoted(type) + " of " + what +
                                          " (the types are: " + ParameterTypes + ")");
    return type;
}

// Unlike a parameter's type, the output type may be an empty string, which stands for any type. A
// missing key gives the same result.
std::string VelRmaSceneReader::OutputType(const Node& object, const std::string& what) const {
    const std::string type = String(object, "outputType", what, false, true);
    if (!type.empty() && !VelRmaParameterValue::IsFeedingType(type))
        Fail(At(Member(object, "outputType")), "unknown output type " + Quoted(type) + " of " +
                                                   what + " (the types are: \"\" for any, " +
                                                   ParameterTypes + ")");
    return type;
}

float VelRmaSceneReader::Number(const Node& node, const std::string& what,
                                const std::string& type) const {
    if (!node.Value->is_number())
        Fail(At(node), what + " must be a number (" + type + ")");
    const double value = node.Value->get<double>();
    // The test is made on the double, before narrowing, since converting a value outside the float
    // range is undefined. It is written as a negation so that NaN, for which every comparison is
    // false, is refused too. For example 1e39 fails, as FLT_MAX is about 3.4e38.
    if (!(std::fabs(value) <= FLT_MAX))
        Fail(At(node), what + " is out of the range of a 32-bit float (" + type + ")");
    return static_cast<float>(value);
}

// Reads a value strictly by the kind of the given type, without conversions between JSON types: 1
// is no boolean and "1" is no number. Each kind that has a value returns from its own branch.
VelRmaParameterValue VelRmaSceneReader::Value(const Node& node, const std::string& type,
                                              const std::string& what) const {
    const Json& value = *node.Value;
    const std::string whose = "the value of " + what;
    const VelRmaParameterKind kind = VelRmaParameterType::KindOf(type);
    if (kind == VelRmaParameterKind::Boolean) {
        if (!value.is_boolean())
            Fail(At(node), whose + " must be true or false (VelRmaBoolean)");
        return VelRmaParameterValue::OfBoolean(value.get<bool>());
    }
    if (kind == VelRmaParameterKind::Integer) {
        const char* const shape = " must be an integer from -2147483648 to 2147483647 "
                                  "(VelRmaInteger)";
        if (!value.is_number_integer())
            Fail(At(node), whose + shape);
        // The JSON library stores non-negative integers as unsigned. They are compared as unsigned
        // first, because reading a very large one as int64 could turn it negative and let it slip
        // past the limit. 4294967296 is refused here, while -5 takes the signed path below.
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                Fail(At(node), whose + shape);
            return VelRmaParameterValue::OfInteger(
                static_cast<std::int32_t>(value.get<std::uint64_t>()));
        }
        // Only negative numbers of a parsed file come this far, but both limits are checked so the
        // cast below cannot change the value.
        const std::int64_t integer = value.get<std::int64_t>();
        if (integer < std::numeric_limits<std::int32_t>::min() ||
            integer > std::numeric_limits<std::int32_t>::max())
            Fail(At(node), whose + shape);
        return VelRmaParameterValue::OfInteger(static_cast<std::int32_t>(integer));
    }
    if (kind == VelRmaParameterKind::Scalar)
        return VelRmaParameterValue::OfScalar(Number(node, whose, type));
    if (kind == VelRmaParameterKind::Color || kind == VelRmaParameterKind::Vector) {
        const bool color = kind == VelRmaParameterKind::Color;
        const char* const shape = color ? " must be [red, green, blue] or [red, green, blue, "
                                          "alpha], numbers (VelRmaColor)"
                                        : " must be [x, y, z], numbers (VelRmaVector)";
        // A color takes 3 or 4 elements and a vector exactly 3. The upper bound also keeps the
        // loop below inside the array of four numbers.
        if (!value.is_array() || value.size() < 3 || value.size() > (color ? 4u : 3u))
            Fail(At(node), whose + shape);
        // The last entry is the default alpha: [0.2, 0.4, 0.6] gives a color with alpha 1. A
        // vector never passes this fourth number on.
        float numbers[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (std::size_t i = 0; i < value.size(); ++i)
            numbers[i] =
                Number(Element(node, i), "element " + std::to_string(i + 1) + " of " + whose, type);
        return color ? VelRmaParameterValue::OfColor(numbers[0], numbers[1], numbers[2], numbers[3])
                     : VelRmaParameterValue::OfVector(numbers[0], numbers[1], numbers[2]);
    }
    if (kind == VelRmaParameterKind::String || kind == VelRmaParameterKind::Texture) {
        if (!value.is_string())
            Fail(At(node), whose + " must be a string (" + type + ")");
        if (value.get_ref<const std::string&>().find('\0') != std::string::npos)
            Fail(At(node), whose + " must not hold a NUL character");
        return VelRmaParameterValue::OfText(VelString(value.get_ref<const std::string&>()));
    }
    // Reached when no branch above took the kind. Fail throws, so no value needs to be returned.
    Fail(At(node), what + " is of type VelRmaVoid, which has no value");
}

// Does nothing when checking is switched off or no catalog is named. The message points at the
// object's "catalog" member, so the name must have been read from that object.
void VelRmaSceneReader::CheckCatalog(const Node& object, const std::string& name,
                                     const std::string& what) {
    if (!CheckCatalogs || name.empty())
        return;
    const VelCatalogStore::LoadResult loaded = VelCatalogStore::Get().Load(name);
    if (!loaded.Ok)
        Fail(At(Member(object, "catalog")), "catalog " + Quoted(name) + " of " + what +
                                                " cannot be loaded: " + OneLine(loaded.Message));
}

// Turns a failed creation in the model into a problem at the JSON node being read, so that a null
// object is not used by the steps that follow.
void VelRmaSceneReader::Check(bool built, const Node& where) const {
    if (!built)
        Fail(At(where), "the scene cannot be built here: out of memory");
}

// --- The top level -------------------------------------------------------------------------

VelRmaSceneCatalogPath VelRmaSceneReader::ReadCatalogPath(bool checkFolders) {
    CheckObject(Root, "the scene");
    CheckKeys(Root, SceneKeys, "the scene");
    if (Has(Root, "version")) {
        const Node version = Member(Root, "version");
        // The value must be an integer in the JSON sense, so 1.0 is refused like any other
        // unsupported version.
        if (!version.Value->is_number_integer() ||
            version.Value->get<std::int64_t>() != SupportedVersion)
            Fail(At(version), "unsupported scene version " + version.Value->dump() +
                                  " (this program reads version " +
                                  std::to_string(SupportedVersion) + ")");
    }
    VelRmaSceneCatalogPath path;
    path.BaseFolder = BaseFolder;
    // Both are reset, so a second call does not add to the entries of the first. They are filled
    // together: the offset at index i belongs to the entry at index i.
    Libraries = VelRmaSceneCatalogPath();
    LibraryOffsets.clear();
    const Node libraries = Array(Root, "libraries", "the scene");
    for (std::size_t i = 0; i < libraries.Value->size(); ++i) {
        const Node entry = Element(libraries, i);
        if (!entry.Value->is_string() || entry.Value->get_ref<const std::string&>().empty())
            Fail(At(entry), "an entry of 'libraries' must be a folder name (a non-empty string)");
        Libraries.Entries.push_back(entry.Value->get<std::string>());
        LibraryOffsets.push_back(At(entry));
    }
    Libraries.BaseFolder = BaseFolder;
    const Node entries = Array(Root, "catalogPath", "the scene");
    // Without the key the search path is the single entry ".". An empty array is different: it
    // gives no entries at all.
    if (!Has(Root, "catalogPath"))
        path.Entries.push_back(".");
    for (std::size_t i = 0; i < entries.Value->size(); ++i) {
        const Node entry = Element(entries, i);
        if (!entry.Value->is_string() || entry.Value->get_ref<const std::string&>().empty() ||
            entry.Value->get_ref<const std::string&>().find('\0') != std::string::npos)
            Fail(At(entry), "an entry of 'catalogPath' must be a folder name (a non-empty string "
                            "without a NUL character)");
        path.Entries.push_back(entry.Value->get<std::string>());
    }
    // Relies on Directories() giving one folder per entry in the same order, since the index i
    // picks the folder, the entry and its place in the text.
    if (checkFolders) {
        const std::vector<std::string> folders = path.Directories();
        for (std::size_t i = 0; i < folders.size(); ++i) {
            std::error_code error;
            // The overload taking an error code does not throw; a folder that cannot be looked at
            // counts as missing. The default "." has no place in the file, so its problem is
            // reported at offset 0.
            if (!std::filesystem::is_directory(folders[i], error))
                Fail(Has(Root, "catalogPath") ? At(Element(entries, i)) : 0,
                     "catalog folder " + Quoted(path.Entries[i]) + " (" + folders[i] +
                         ") does not exist or is not a folder");
        }
    }
    return path;
}

// Clears the records of an earlier run, then reads in an order the later steps depend on. Shader
// types come first because ReadShader looks them up, and FillContainers and Connect come last
// because they look up ids among all shaders read. A problem is thrown from wherever it is met,
// and nothing here takes back what was already added to the scene.
void VelRmaSceneReader::Build(VelRmaScene& scene, bool checkCatalogs) {
    Scene = &scene;
    CheckCatalogs = checkCatalogs;
    Shaders.clear();
    Containers.clear();
    Connections.clear();

    ReadShaderTypes();
    const Node documents = Array(Root, "documents", "the scene");
    for (std::size_t i = 0; i < documents.Value->size(); ++i)
        ReadDocument(Element(documents, i));
    // No document is given here, so a shader in this list cannot be made from a shader type:
    // ReadShader refuses one.
    ReadShaders(Root, "unownedShaders", {Place::Unowned}, "the scene");
    FillContainers();
    Connect();
}

// Reads each type completely before adding it, so a type with a problem in its last parameter does
// not enter the library. Later types and the shaders then find it by name.
void VelRmaSceneReader::ReadShaderTypes() {
    const Node types = Array(Root, "shaderTypes", "the scene");
    VelRmaShaderTypeLibrary& library = Scene->GetShaderTypeLibrary();
    for (std::size_t i = 0; i < types.Value->size(); ++i) {
        const Node node = Element(types, i);
        CheckObject(node, "a shader type");
        const Node nameNode = Member(node, "name");
        // The name goes into messages before it has been checked, so that even an unknown key is
        // reported with the type it belongs to. When it is not a string the general wording is
        // used, and String below reports the real problem.
        std::string what = nameNode.Value->is_string()
                               ? "shader type " + Quoted(nameNode.Value->get<std::string>())
                               : std::string("a shader type");
        CheckKeys(node, ShaderTypeKeys, what);
        VelRmaShaderType type;
        type.Name = String(node, "name", what, true);
        // The lookup is in the scene's own library, so a type that was there before this file was
        // read counts as a first definition too.
        if (library.Find(type.Name))
            Fail(At(nameNode), "shader type " + Quoted(type.Name) + " is defined twice");
        type.Label = String(node, "label", what, false);
        type.OutputType = OutputType(node, what);
        type.CatalogName = String(node, "catalog", what, false, true);
        CheckCatalog(node, type.CatalogName, what);

        const Node parameters = Array(node, "parameters", what);
        // Made anew for each type: two types may both have a parameter of the same name, but one
        // type may not have it twice.
        std::set<std::string> names;
        for (std::size_t j = 0; j < parameters.Value->size(); ++j) {
            const Node entry = Element(parameters, j);
            CheckObject(entry, "a parameter of " + what);
            const Node entryName = Member(entry, "name");
            const std::string entryWhat =
                entryName.Value->is_string()
                    ? "parameter " + Quoted(entryName.Value->get<std::string>()) + " of " + what
                    : "a parameter of " + what;
            CheckKeys(entry, TypeParameterKeys, entryWhat);
            VelRmaParameterDefinition definition;
            definition.Name = String(entry, "name", entryWhat, true);
            if (!names.insert(definition.Name).second)
                Fail(At(entryName), entryWhat + " is defined twice");
            definition.Type = ParameterType(entry, "type", entryWhat, true);
            definition.DisplayName = String(entry, "displayName", entryWhat, false);
            // Without "value" the definition keeps the default it was constructed with. A given
            // value is read by the base type of the declared type, not by the declared name
            // itself.
            if (Has(entry, "value"))
                definition.Default = Value(
                    Member(entry, "value"),
                    VelRmaParameterValue::BaseType(VelString(definition.Type)).Str(), entryWhat);
            type.Parameters.push_back(definition);
        }
        Check(library.Add(type), node);
    }
}

// --- Documents and materials ---------------------------------------------------------------

void VelRmaSceneReader::ReadDisplayName(const Node& object, VelRmaModelObject* target,
                                        const std::string& what) {
    // Without the key the model's own display name is left alone.
    if (Has(object, "displayName"))
        target->SetDisplayName(VelString(String(object, "displayName", what, true)));
}

void VelRmaSceneReader::ReadReadOnly(const Node& object, VelBaseUnknown* target,
                                     const std::string& what) {
    // An explicit false is passed on too; only a missing key leaves the object's state untouched.
    if (Has(object, "readOnly"))
        Scene->SetReadOnly(target, Boolean(object, "readOnly", what));
}

// The document is created before its contents, because materials and shaders are attached to it as
// they are read.
void VelRmaSceneReader::ReadDocument(const Node& node) {
    CheckObject(node, "a document");
    const Node nameNode = Member(node, "name");
    const std::string what = nameNode.Value->is_string()
                                 ? "document " + Quoted(nameNode.Value->get<std::string>())
                                 : std::string("a document");
    CheckKeys(node, DocumentKeys, what);
    VelRmaDocument* document = Scene->AddDocument(VelString(String(node, "name", what, true)));
    Check(document != nullptr, node);
    ReadDisplayName(node, document, what);
    ReadReadOnly(node, document, what);

    const Node materials = Array(node, "materials", what);
    for (std::size_t i = 0; i < materials.Value->size(); ++i)
        ReadMaterial(Element(materials, i), document);
    // Both lists hold shaders that live in this document. Those of the first get the document as
    // father, while those of the second get no father.
    ReadShaders(node, "ownedShaders", {Place::Document, document}, what);
    ReadShaders(node, "unownedShaders", {Place::Unowned, document}, what);
}

void VelRmaSceneReader::ReadMaterial(const Node& node, VelRmaDocument* document) {
    CheckObject(node, "a material");
    const Node nameNode = Member(node, "name");
    const std::string what = nameNode.Value->is_string()
                                 ? "material " + Quoted(nameNode.Value->get<std::string>())
                                 : std::string("a material");
    CheckKeys(node, MaterialKeys, what);
    VelRmaMaterial* material =
        Scene->AddMaterial(document, VelString(String(node, "name", what, true)));
    Check(material != nullptr, node);
    ReadDisplayName(node, material, what);
    ReadReadOnly(node, material, what);

    // The material brings its container with it, so the file's "container" object creates nothing:
    // it can only set the container's display name and read-only state.
    VelRmaShaderContainer* container = material->GetContainerObject();
    if (Has(node, "container")) {
        const Node containerNode = Member(node, "container");
        const std::string containerWhat = "the container of " + what;
        CheckObject(containerNode, containerWhat);
        CheckKeys(containerNode, ContainerKeys, containerWhat);
        ReadDisplayName(containerNode, container, containerWhat);
        ReadReadOnly(containerNode, container, containerWhat);
    }

    // The list is only noted here. An entry may name a shader that stands further down in the
    // file, so FillContainers resolves it once all have been read.
    ContainerList list;
    list.Material = material;
    const Node shaders = Array(node, "shaders", what);
    for (std::size_t i = 0; i < shaders.Value->size(); ++i) {
        const Node entry = Element(shaders, i);
        ContainerEntry listed;
        listed.Offset = At(entry);
        // A string refers to a shader by id. Anything else is read as a definition on the spot,
        // and ReadShader refuses it if it is no object.
        if (entry.Value->is_string()) {
            listed.Id = entry.Value->get<std::string>();
            if (listed.Id.empty())
                Fail(listed.Offset, "a shader id in 'shaders' of " + what + " must not be empty");
        } else {
            // The shader is created now but not yet put in the container. It is marked as a
            // definition so that FillContainers skips the checks meant for references.
            listed.Id = ReadShader(entry, {Place::Container, document, material});
            listed.Definition = true;
        }
        list.Entries.push_back(listed);
    }
    // Recorded in file order, which is the order in which FillContainers visits the containers.
    // The material's owned shaders are read after this and do not appear in the list unless an
    // entry names them.
    Containers.push_back(list);
    ReadShaders(node, "ownedShaders", {Place::Material, document, material}, what);
}

// --- Shaders and parameters ----------------------------------------------------------------

void VelRmaSceneReader::ReadShaders(const Node& object, const char* key, const Placement& placement,
                                    const std::string& what) {
    const Node shaders = Array(object, key, what);
    for (std::size_t i = 0; i < shaders.Value->size(); ++i)
        ReadShader(Element(shaders, i), placement);
}

// Creates one shader, registers it under its id and reads its parameters. Those may own shaders in
// turn, so the method calls itself through ReadParameters and ReadShaders, one level for each
// level of nesting in the file. The id is returned for container lists, which note their
// definitions by id.
std::string VelRmaSceneReader::ReadShader(const Node& node, const Placement& placement) {
    CheckObject(node, "a shader");
    std::string label;
    // Takes the first of these that is a string, so a shader with both an id and a name is called
    // by its id. This serves the messages until the id is settled below.
    for (const char* key : {"id", "type", "name"}) {
        const Node value = Member(node, key);
        if (label.empty() && value.Value->is_string())
            label = value.Value->get<std::string>();
    }
    std::string what = label.empty() ? std::string("a shader") : "shader " + Quoted(label);
    CheckKeys(node, ShaderKeys, what);

    const bool typed = Has(node, "type");
    const VelRmaShaderType* type = nullptr;
    std::string name;
    if (typed) {
        const std::string typeName = String(node, "type", what, true);
        // The type supplies these three, so a second statement of any of them is refused, at the
        // key, rather than ignored.
        for (const char* key : {"name", "catalog", "outputType"})
            if (Has(node, key))
                Fail(KeyAt(node, key), what + " is made from shader type " + Quoted(typeName) +
                                           ", which gives its name, catalog and output type: " +
                                           Quoted(key) + " is not allowed here");
        const VelRmaShaderTypeLibrary& library = Scene->GetShaderTypeLibrary();
        type = library.Find(typeName);
        if (!type) {
            std::string known;
            for (const VelRmaShaderType& entry : library.GetTypes())
                known += (known.empty() ? "" : ", ") + entry.Name;
            Fail(At(Member(node, "type")),
                 "unknown shader type " + Quoted(typeName) +
                     (known.empty() ? std::string(" (the scene defines no shader type)")
                                    : " (the scene's shader types are: " + known + ")"));
        }
        name = typeName;
    } else {
        if (!Has(node, "name"))
            Fail(At(node), what + " needs 'name' (or 'type', to make it from a shader type)");
        name = String(node, "name", what, true);
    }
    // The id falls back to the name, or to the type name for a typed shader. Two shaders made from
    // type "wood" without an "id" would therefore both be "wood", and the second is refused.
    const std::string id = Has(node, "id") ? String(node, "id", what, true) : name;
    what = "shader " + Quoted(id);
    // Picks the member the id really came from, so that messages and the recorded offset point at
    // the text to be changed.
    const Node idNode = Member(node, Has(node, "id") ? "id" : typed ? "type" : "name");
    // Ids are unique across the whole file, not per document, because references and connections
    // name a shader by its id alone.
    auto known = Shaders.find(id);
    if (known != Shaders.end()) {
        const VelPositionedJson::Place first = Json_.PlaceOf(known->second.Offset);
        Fail(At(idNode), "shader id " + Quoted(id) + " is used twice (first at line " +
                             std::to_string(first.Line) + ", column " +
                             std::to_string(first.Column) + "); give one of them another 'id'");
    }

    VelRmaModelObject* father = nullptr;
    VelRmaDocument* document = placement.Document;
    // The father is who owns the shader. It stays null for a container's shader, which gets its
    // father when FillContainers adds it to the container, and for an unowned one.
    switch (placement.Kind) {
    case Place::Container:
    case Place::Unowned:
        break;
    case Place::Material:
        father = placement.Material;
        break;
    case Place::Document:
        father = placement.Document;
        break;
    case Place::Parameter:
        father = placement.Parameter;
        // The placement of a parameter's shader carries no document, so it is taken from the
        // parameter.
        document = placement.Parameter->GetDocumentObject();
        break;
    }

    VelRmaShaderObject* shader = nullptr;
    if (typed) {
        if (!document)
            Fail(At(node), what + " is made from a shader type, so it must live in a document");
        shader = Scene->AddShaderOfType(VelString(type->Name), document, father);
    } else {
        const std::string catalog = String(node, "catalog", what, false, true);
        const std::string outputType = OutputType(node, what);
        CheckCatalog(node, catalog, what);
        shader =
            Scene->AddShader(father, VelString(name), VelString(catalog), VelString(outputType),
                             placement.Kind == Place::Parameter ? nullptr : document);
    }
    Check(shader != nullptr, node);
    // The shader is registered before its parameters are read, so a shader nested inside it that
    // uses the same id is refused as a duplicate.
    ShaderRecord record;
    record.Shader = shader;
    record.Offset = At(idNode);
    // Only shaders defined in a container's list get this mark. FillContainers uses it to tell
    // which container has to add the shader first.
    if (placement.Kind == Place::Container)
        record.DefinedIn = placement.Material->GetContainerObject();
    Shaders.emplace(id, record);

    ReadDisplayName(node, shader, what);
    ReadReadOnly(node, shader, what);
    ReadParameters(node, shader, id, type);
    return id;
}

// For a shader made from a type, an entry normally adjusts a parameter the shader already has. For
// any other shader each entry creates a parameter. The type is null in the second case.
void VelRmaSceneReader::ReadParameters(const Node& node, VelRmaShaderObject* shader,
                                       const std::string& id, const VelRmaShaderType* type) {
    const std::string shaderWhat = "shader " + Quoted(id);
    const Node parameters = Array(node, "parameters", shaderWhat);
    std::set<std::string> listed;
    for (std::size_t i = 0; i < parameters.Value->size(); ++i) {
        const Node entry = Element(parameters, i);
        CheckObject(entry, "a parameter of " + shaderWhat);
        const Node nameNode = Member(entry, "name");
        const std::string what =
            nameNode.Value->is_string()
                ? "parameter " + Quoted(nameNode.Value->get<std::string>()) + " of " + shaderWhat
                : "a parameter of " + shaderWhat;
        CheckKeys(entry, ParameterKeys, what);
        const std::string name = String(entry, "name", what, true);
        if (!listed.insert(name).second)
            Fail(At(nameNode), what + " is listed twice");

        // A shader without a type has no parameters yet, so the search is skipped and the entry
        // always leads to a new one.
        VelRmaParameterObject* parameter = type ? shader->FindParameter(VelString(name)) : nullptr;
        if (parameter) {
            const std::string declared = ParameterType(entry, "type", what, false);
            // Repeating the type of a parameter that the shader type declares is allowed as long
            // as it agrees; the entry cannot change it.
            if (!declared.empty() && declared != parameter->GetFeedingType().Str())
                Fail(At(Member(entry, "type")),
                     what + " is of type " + parameter->GetFeedingType().Str() +
                         " in shader type " + Quoted(type->Name) + ", not " + declared);
        } else {
            // A typed shader may have parameters beyond those of its type, but nothing else says
            // what type they are, so the entry must. This message is clearer than the general one
            // about a missing key.
            if (type && !Has(entry, "type"))
                Fail(At(entry), what + " is no parameter of shader type " + Quoted(type->Name) +
                                    ", so it needs 'type'");
            const std::string parameterType = ParameterType(entry, "type", what, true);
            parameter = Scene->AddParameter(shader, VelString(name), VelString(parameterType));
            Check(parameter != nullptr, entry);
        }
        ReadDisplayName(entry, parameter, what);
        ReadReadOnly(entry, parameter, what);
        // Read by the type of the parameter object itself, so an entry that leaves out "type"
        // still has its value checked.
        if (Has(entry, "value"))
            parameter->SetStoredValue(
                Value(Member(entry, "value"), parameter->GetTypeName().Str(), what));
        // Only noted, since the target may not have been read yet. The owner's id is kept for the
        // messages of Connect, and a value given beside the connection has already been stored.
        if (Has(entry, "connect")) {
            Connection connection;
            connection.Parameter = parameter;
            connection.OwnerId = id;
            connection.Target = String(entry, "connect", what, true);
            connection.Offset = At(Member(entry, "connect"));
            Connections.push_back(connection);
        }
        // Shaders listed here get the parameter as their father and are read like any other, so a
        // connection anywhere in the file can name them.
        Placement owned{Place::Parameter};
        owned.Parameter = parameter;
        ReadShaders(entry, "ownedShaders", owned, what);
    }
}

// --- Containers and connections ------------------------------------------------------------

void VelRmaSceneReader::FillContainers() {
    // Resolve the references first: every problem of a list is reported before any is filled.
    std::vector<std::vector<const ShaderRecord*>> resolved(Containers.size());
    for (std::size_t c = 0; c < Containers.size(); ++c) {
        const ContainerList& list = Containers[c];
        VelRmaShaderContainer* container = list.Material->GetContainerObject();
        const std::string whose =
            "the container of material " + Quoted(list.Material->GetObjectName().Str());
        // Holds the shaders of one container only: the same shader may stand in the lists of two
        // containers, but not twice in one.
        std::set<const VelRmaShaderObject*> seen;
        for (const ContainerEntry& entry : list.Entries) {
            auto found = Shaders.find(entry.Id);
            if (found == Shaders.end())
                Fail(entry.Offset, "unknown shader " + Quoted(entry.Id) + " in " + whose);
            const ShaderRecord* record = &found->second;
            // A shader defined in the list was created in this material's document and is meant to
            // be owned by this container, so the checks below apply to references alone.
            if (!entry.Definition) {
                const std::string what = "shader " + Quoted(entry.Id);
                VelRmaDocument* document = record->Shader->GetDocumentObject();
                if (document != container->GetDocumentObject())
                    Fail(entry.Offset, what + " lives in " + DocumentText(document) +
                                           ", so it cannot be in " + whose + " (" +
                                           DocumentText(container->GetDocumentObject()) + ")");
                // A shader defined in some container also has no father yet, but it will get one
                // from that container. One without either would silently become this container's
                // own, which a mere reference must not do.
                if (!record->DefinedIn && !record->Shader->GetFatherObject())
                    Fail(entry.Offset, what + " has no owner, so listing it would make " + whose +
                                           " its owner: define it in the material's 'shaders' "
                                           "instead");
            }
            if (!seen.insert(record->Shader).second)
                Fail(entry.Offset, "shader " + Quoted(entry.Id) + " is listed twice in " + whose);
            // Pointers into Shaders stay valid because no shader is registered any more at this
            // stage.
            resolved[c].push_back(record);
        }
    }

    // A container that first adds a shader without a father becomes its father, so each
    // container-defined shader must be added by its own container before any other lists it.
    // Lists are filled in turn, each as far as it can go, until all are full.
    std::vector<std::size_t> filled(Containers.size(), 0);
    bool progress = true;
    // Say A lists b, a and B lists b, where B defines b. In the first pass A stops at its first
    // entry, then B adds b and becomes its father. In the second pass A adds b and a. The third
    // adds nothing, so the loop ends with both lists full.
    while (progress) {
        progress = false;
        for (std::size_t c = 0; c < Containers.size(); ++c) {
            VelRmaShaderContainer* container = Containers[c].Material->GetContainerObject();
            for (; filled[c] < resolved[c].size(); ++filled[c]) {
                const ShaderRecord* record = resolved[c][filled[c]];
                // Stops at a shader that another container defines and has not added yet. The rest
                // of the list has to wait as well, since skipping ahead would change its order.
                if (record->DefinedIn && record->DefinedIn != container &&
                    !record->Shader->GetFatherObject())
                    break;
                // Compared with S_OK itself, so any other result, even another success code, is
                // reported as a problem.
                if (container->AddShader(record->Shader) != S_OK)
                    Fail(Containers[c].Entries[filled[c]].Offset,
                         "shader " + Quoted(Containers[c].Entries[filled[c]].Id) +
                             " cannot be added to the container here");
                progress = true;
            }
        }
    }
    // A list still short at this point is part of a deadlock or waits for one. With A listing b, a
    // and B listing a, b, where each defines the shader of its own letter, both stop at their
    // first entry. The first such container in file order is reported.
    for (std::size_t c = 0; c < Containers.size(); ++c)
        if (filled[c] < resolved[c].size())
            Fail(Containers[c].Entries[filled[c]].Offset,
                 "shader " + Quoted(Containers[c].Entries[filled[c]].Id) +
                     " is listed here before the container that defines it lists it, and the "
                     "lists cannot be filled in any order that allows that");
}

namespace {

// The shaders and connections of a scene file as a graph: one node per shader, one edge per
// connection, from the connected parameter's shader to the shader it connects to.
struct ConnectionGraph {
    // Numbers the shaders from 0 in the order they are first met, so the search can use plain
    // arrays. Only shaders that take part in a connection get a number.
    std::unordered_map<const VelRmaShaderObject*, std::size_t> Index;
    // In the order of the connections, which gives "the first count edges" its meaning for the
    // halving in Connect.
    std::vector<std::pair<std::size_t, std::size_t>> Edges;

    std::size_t Node(const VelRmaShaderObject* shader) {
        // The size is read before the insertion, so a new shader gets the next free number. For a
        // shader already present emplace changes nothing and the number it has is returned.
        return Index.emplace(shader, Index.size()).first->second;
    }

    // Whether the first `count` edges form a cycle (an iterative depth-first search, so any
    // depth of chain is fine): linear in the edges looked at.
    bool HasCycle(std::size_t count) const {
        const std::size_t nodes = Index.size();
        // Groups the edges by their first node without sorting. Edges 0-1, 0-2 and 2-1 over three
        // nodes are counted as {0, 2, 0, 1}, and the running sum makes that {0, 2, 2, 3}. The
        // edges of node n then stand from start[n] up to, but not including, start[n + 1]: two for
        // node 0, none for node 1, one for node 2.
        std::vector<std::size_t> start(nodes + 1, 0);
        for (std::size_t e = 0; e < count; ++e)
            ++start[Edges[e].first + 1];
        for (std::size_t n = 0; n < nodes; ++n)
            start[n + 1] += start[n];
        std::vector<std::size_t> targets(count);
        // A separate copy of the starting positions to advance while placing targets, because the
        // search below still needs start unchanged.
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (std::size_t e = 0; e < count; ++e)
            targets[fill[Edges[e].first]++] = Edges[e].second;

        // Open marks the nodes on the path being followed now, Done those whose edges have all
        // been followed without finding a cycle.
        enum : unsigned char { Unseen, Open, Done };
        std::vector<unsigned char> state(nodes, Unseen);
        std::vector<std::pair<std::size_t, std::size_t>> stack; // node, next edge
        // Each unseen node is tried as a root, since the graph may fall into parts that do not
        // reach each other.
        for (std::size_t root = 0; root < nodes; ++root) {
            if (state[root] != Unseen)
                continue;
            state[root] = Open;
            stack.push_back({root, start[root]});
            while (!stack.empty()) {
                // These are references into the stack, so advancing next is remembered there. They
                // must not be used after the push_back below, which may move the elements.
                auto& [node, next] = stack.back();
                if (next == start[node + 1]) {
                    state[node] = Done;
                    stack.pop_back();
                    continue;
                }
                const std::size_t target = targets[next++];
                // An edge back to a node on the current path closes a cycle; an edge from a node
                // to itself is caught the same way. Reaching a Done node is no cycle, only a
                // second way to the same shader.
                if (state[target] == Open)
                    return true;
                if (state[target] == Unseen) {
                    state[target] = Open;
                    stack.push_back({target, start[target]});
                }
            }
        }
        return false;
    }
};

} // namespace

void VelRmaSceneReader::Connect() {
    // The connections are made in the order of the file, and the first that cannot be made
    // stops the reader: an unknown shader, a type that cannot feed the parameter, or a
    // connection that closes a cycle with those made before it. The first two are found in one
    // pass; the first connection that closes a cycle is the shortest prefix of the connections
    // that holds a cycle, found by halving, so that a long chain costs what its length does
    // whatever the order in which it is written.
    std::size_t failing = Connections.size();
    // Goes with failing, where the number of connections stands for "none has failed".
    std::string failure;
    // The edges, the targets and the connections share their indexes: the entry c of each belongs
    // to connection c. The loop below keeps this by stopping at the first failure instead of
    // skipping over it.
    ConnectionGraph graph;
    std::vector<VelRmaShaderObject*> targets;
    targets.reserve(Connections.size());
    for (std::size_t c = 0; c < Connections.size() && failing == Connections.size(); ++c) {
        const Connection& connection = Connections[c];
        VelRmaParameterObject* parameter = connection.Parameter;
        const std::string what = "parameter " + Quoted(parameter->GetObjectName().Str()) +
                                 " of shader " + Quoted(connection.OwnerId);
        auto found = Shaders.find(connection.Target);
        if (found == Shaders.end()) {
            failing = c;
            failure = "unknown shader " + Quoted(connection.Target) + " connected to " + what;
            break;
        }
        VelRmaShaderObject* target = found->second.Shader;
        const std::string& output = target->GetOutputType().Str();
        const std::string& input = parameter->GetFeedingType().Str();
        // The output type of the target is tested against what the parameter takes, the direction
        // in which values flow. The graph edge runs the other way, from the parameter's shader to
        // the target.
        if (!VelRmaShaderTypeLibrary::CanFeed(output, input)) {
            failing = c;
            failure = "shader " + Quoted(connection.Target) + " yields " + output +
                      ", which cannot feed " + what + " (" + input + ")";
            break;
        }
        const std::size_t from = graph.Node(parameter->GetShaderObject());
        graph.Edges.push_back({from, graph.Node(target)});
        targets.push_back(target);
    }

    // The shortest prefix with a cycle ends with the connection that closes it.
    std::size_t made = graph.Edges.size();
    // The graph holds only connections that stand before a failure found above. A cycle among them
    // therefore comes earlier in the file and replaces that failure in the report.
    if (graph.HasCycle(made)) {
        std::size_t low = 0;     // no cycle in the first `low` connections
        std::size_t high = made; // a cycle in the first `high`
        // Halving works because adding edges cannot remove a cycle. Take edges 0-1, 1-2, 2-0 and
        // 3-0: the first 2 hold no cycle, so low becomes 2; the first 3 do, so high becomes 3 and
        // the loop ends. The third connection, index 2, is the one that closes it.
        while (high - low > 1) {
            const std::size_t middle = low + (high - low) / 2;
            (graph.HasCycle(middle) ? high : low) = middle;
        }
        // Serves both as the index of the closing connection and as the number of connections
        // before it, which are the ones still to be made.
        made = high - 1;
        const Connection& connection = Connections[made];
        VelRmaParameterObject* parameter = connection.Parameter;
        const std::string what = "parameter " + Quoted(parameter->GetObjectName().Str()) +
                                 " of shader " + Quoted(connection.OwnerId);
        const std::string targetWhat = "shader " + Quoted(connection.Target);
        failing = made;
        failure = "connecting " + what + " to " + targetWhat + " would form a cycle" +
                  (targets[made] == parameter->GetShaderObject()
                       ? std::string(": a shader cannot feed itself")
                       : ": " + targetWhat + " already leads to shader " +
                             Quoted(connection.OwnerId) + " through its connections");
    }
    // The connections before the failing one are made even when the reader then stops, as if each
    // had been tried in turn.
    for (std::size_t c = 0; c < made; ++c)
        Scene->Connect(Connections[c].Parameter, targets[c]);
    if (failing < Connections.size())
        Fail(Connections[failing].Offset, failure);
}

// Turns the record of ids around, from shader to id, for the last Build. Each shader read was
// registered under exactly one id, so no entry overwrites another. The keys point at shaders of
// the scene and are of use only while those exist.
std::map<const VelRmaShaderObject*, std::string> VelRmaSceneReader::ShaderIds() const {
    std::map<const VelRmaShaderObject*, std::string> ids;
    for (const auto& shader : Shaders)
        ids[shader.second.Shader] = shader.first;
    return ids;
}
