// Every shader is written once, under its father: in its container's "shaders", a material's,
// a document's or a parameter's "ownedShaders", or the "unownedShaders" of its document or of
// the scene. A container lists the shaders it holds in order, by id where another father holds
// them. Ids are the names, except where names repeat (two shaders of one type, say).
#include "app/scene/VelRmaSceneWriter.h"

#include "app/scene/VelPositionedJson.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace {

using Json = VelPositionedJson::Json;

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // The cast to unsigned char matters where char is signed: without it each byte from 0x80
        // up would be negative and pass the ASCII test below.
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        unsigned int code = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            // Reached by a continuation byte with no lead (0x80 to 0xBF), by 0xC0 and 0xC1, which
            // could only start overlong forms, and by 0xF5 and above, which would lie past
            // U+10FFFF.
            return false;
        }
        if (at + length > text.size())
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            const unsigned char next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds its low six bits: C3 A9 starts with code 0x03 and ends
            // as 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // The lead byte alone doesn't rule these out. E0 80 80 decodes to 0, below 0x800, and ED
        // A0 80 to 0xD800, a surrogate; both are refused here. Two-byte forms need no such test,
        // as a lead of at least 0xC2 already gives 0x80 or more.
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        at += length;
    }
    return true;
}

// The text of `value` indented by two spaces per level, with arrays of numbers, strings and
// booleans (colours, vectors, the catalog path) on one line.
void Print(const Json& value, std::size_t indent, std::string& out) {
    const bool object = value.is_object();
    if (!object && !value.is_array()) {
        // dump() throws on a string that is not UTF-8, which Writer::Run catches.
        out += value.dump();
        return;
    }
    if (value.empty()) {
        out += object ? "{}" : "[]";
        return;
    }
    // Only an array can be flat: an object gets a line for each member even when all its values
    // are plain. One nested array or object in an array puts every element on its own line.
    const bool flat = !object && std::none_of(value.begin(), value.end(), [](const Json& item) {
        return item.is_structured();
    });
    out += object ? '{' : '[';
    bool first = true;
    for (auto item = value.begin(); item != value.end(); ++item) {
        out += first ? "" : ",";
        first = false;
        if (flat) {
            // After the first element the text ends with the comma just added, so only the first
            // one sees the bracket and gets no space: [1, 2, 3].
            out += out.back() == '[' ? "" : " ";
        } else {
            out += '\n';
            out.append(indent + 2, ' ');
        }
        if (object)
            out += Json(item.key()).dump() + ": ";
        Print(*item, indent + 2, out);
    }
    if (!flat) {
        out += '\n';
        out.append(indent, ' ');
    }
    out += object ? '}' : ']';
}

// Builds the JSON tree of one scene and prints it. Run gives every shader an id and groups the
// shaders by father; the other methods then walk down from documents to materials, shaders and
// parameters, looking both maps up. A text or number that can't be written doesn't stop the walk:
// it is noted in Error, which Run tests before printing. The maps and Error are never cleared, so
// an object serves for one Run.
class Writer {
public:
    Writer(const VelRmaScene& scene, const std::map<const VelRmaShaderObject*, std::string>* kept)
        : Scene(scene), Kept(kept) {}

    bool Run(const std::vector<std::string>& catalogPath, std::string& text, std::string& error,
             const std::vector<std::string>& libraries);

private:
    void AssignIds();
    std::string Text(const VelString& text, const std::string& what);
    Json Number(float value, const std::string& what);
    Json Value(const VelRmaParameterValue& value, const std::string& type, const std::string& what);
    Json ShaderType(const VelRmaShaderType& type);
    Json Document(VelRmaDocument* document);
    Json Material(VelRmaMaterial* material);
    Json Shader(VelRmaShaderObject* shader);
    Json Shaders(const std::vector<VelRmaShaderObject*>& shaders);

    const VelRmaScene& Scene;
    // Ids to prefer, such as those a file had, or null to derive every id from the names.
    const std::map<const VelRmaShaderObject*, std::string>* Kept;
    std::map<const VelRmaShaderObject*, std::string> Ids;
    // The shaders whose father is the key (a material, a document, a parameter, or null for
    // none), in the order of creation.
    std::map<const VelRmaModelObject*, std::vector<VelRmaShaderObject*>> Owned;
    // The first problem met; later ones don't replace it. Empty as long as all is well.
    std::string Error;
};

bool Writer::Run(const std::vector<std::string>& catalogPath, std::string& text, std::string& error,
                 const std::vector<std::string>& libraries) {
    // Must come before the walk: ids are looked up with operator[], which would quietly answer an
    // empty id for a shader that has none yet.
    AssignIds();
    // A shader the manager made for a connection that failed or was taken back is no part of
    // the scene.
    for (VelRmaShaderObject* shader : Scene.GetShaders())
        if (!Scene.IsDiscarded(shader))
            Owned[shader->GetFatherObject()].push_back(shader);

    Json root = Json::object();
    root["version"] = 1;
    Json path = Json::array();
    for (const std::string& entry : catalogPath)
        path.push_back(Text(VelString(entry), "the catalog path"));
    root["catalogPath"] = path;
    if (!libraries.empty()) {
        Json folders = Json::array();
        for (const std::string& entry : libraries)
            folders.push_back(Text(VelString(entry), "the libraries"));
        root["libraries"] = folders;
    }
    Json types = Json::array();
    const VelRmaShaderTypeLibrary& library = Scene.GetShaderTypeLibrary();
    // Types and origins are parallel lists. A type with an origin is left out of the file; only
    // those with an empty one are written.
    for (std::size_t i = 0; i < library.GetTypes().size(); ++i)
        if (library.GetOrigins()[i].empty())
            types.push_back(ShaderType(library.GetTypes()[i]));
    if (!types.empty())
        root["shaderTypes"] = types;
    Json documents = Json::array();
    for (VelRmaDocument* document : Scene.GetDocuments())
        documents.push_back(Document(document));
    if (!documents.empty())
        root["documents"] = documents;
    // Fatherless shaders are split by document: Document writes those that live in one, and the
    // rest go here, so that none is written twice.
    std::vector<VelRmaShaderObject*> nowhere;
    for (VelRmaShaderObject* shader : Owned[nullptr])
        if (!shader->GetDocumentObject())
            nowhere.push_back(shader);
    if (!nowhere.empty())
        root["unownedShaders"] = Shaders(nowhere);

    // Tested only after the whole tree is built, since any part of it may have set Error. On this
    // path `text` is left as the caller passed it.
    if (!Error.empty()) {
        error = Error;
        return false;
    }
    try {
        text.clear();
        Print(root, 0, text);
        text += "\n";
    } catch (const nlohmann::json::exception& failure) {
        // Printing may have begun, so `text` can hold part of the output here; the caller must go
        // by the returned false.
        error = failure.what();
        return false;
    }
    return true;
}

// Gives ids in three steps: kept ids that a single shader claims, then names used by a single
// shader, then made-up ids for the rest. With no kept ids, three shaders named "noise" with the
// display names "noise", "noise1" and "noise1" get "noise", "noise1" and "noise #2".
void Writer::AssignIds() {
    std::map<std::string, int> uses;
    const std::vector<VelRmaShaderObject*> shaders = Scene.GetShaders();
    // Ids the file had first, each while no other shader of the scene claims it.
    std::map<std::string, int> claims;
    std::map<const VelRmaShaderObject*, std::string> kept;
    if (Kept)
        for (VelRmaShaderObject* shader : shaders) {
            auto found = Kept->find(shader);
            if (found != Kept->end() && !found->second.empty()) {
                kept[shader] = found->second;
                ++claims[found->second];
            }
        }
    std::set<std::string> taken;
    // An id claimed by two shaders goes to neither: both fall through to the rules for names
    // below.
    for (const auto& claim : kept)
        if (claims[claim.second] == 1) {
            Ids[claim.first] = claim.second;
            taken.insert(claim.second);
        }
    // Only shaders still without an id count, so a name shared with a shader that kept its id can
    // still be unique among the rest.
    for (VelRmaShaderObject* shader : shaders)
        if (!Ids.count(shader))
            ++uses[shader->GetObjectName().Str()];
    // Unique names are reserved before any id is made up. Otherwise a repeated "noise" whose
    // display name is "wood" could take "wood" before the one shader really named so gets its
    // turn. Changing the count of an existing key doesn't disturb the loop over the map.
    for (const auto& use : uses)
        if (use.second == 1 && !taken.count(use.first))
            taken.insert(use.first);
        else if (use.second == 1)
            uses[use.first] = 2; // its name is another shader's id: it gets one of its own
    for (VelRmaShaderObject* shader : shaders) {
        if (Ids.count(shader))
            continue;
        const std::string& name = shader->GetObjectName().Str();
        if (uses[name] == 1) {
            Ids[shader] = name;
            continue;
        }
        // The first of shaders with one name keeps it; the others are told apart by their
        // display names where those are free, by a number otherwise.
        std::string id = taken.count(name) ? shader->GetDisplayName().Str() : name;
        // An empty display name enters the loop too, as does one already taken. Counting starts at
        // 2 because the plain name stands for the first: "noise #2", then "noise #3" if that is
        // taken as well.
        for (int number = 2; id.empty() || taken.count(id); ++number)
            id = name + " #" + std::to_string(number);
        taken.insert(id);
        Ids[shader] = id;
    }
}

// Answers the text even when it is bad, so that the walk can go on; Run gives up on Error before
// such a text reaches Print. `what` names the place for the message.
std::string Writer::Text(const VelString& text, const std::string& what) {
    if (!IsUtf8(text.Str()) && Error.empty())
        Error = "a text of " + what + " is not UTF-8";
    return text.Str();
}

Json Writer::Number(float value, const std::string& what) {
    if (!std::isfinite(value)) {
        if (Error.empty())
            Error = "a number of " + what + " is not finite";
        return Json(0.0);
    }
    // The shortest decimal that reads back as the same float, unless going through a double
    // could round it to another float; then the float's exact value.
    char digits[32];
    // to_chars writes no terminating null, so the end of the digits is taken from written.ptr.
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    double shortest = 0.0;
    std::from_chars(digits, written.ptr, shortest);
    // 0.1f is thus written as 0.1, not as 0.10000000149011612. The sign is compared apart because
    // -0.0 == 0.0 holds, and a lost minus sign would go unnoticed.
    if (static_cast<float>(shortest) == value && std::signbit(shortest) == std::signbit(value))
        return Json(shortest);
    return Json(static_cast<double>(value));
}

// The kind of `type` decides which member of `value` is read, so `type` must be the one the value
// was stored under. Kinds not tested for here are written from Text.
Json Writer::Value(const VelRmaParameterValue& value, const std::string& type,
                   const std::string& what) {
    const VelRmaParameterKind kind = VelRmaParameterType::KindOf(type);
    if (kind == VelRmaParameterKind::Boolean)
        return Json(value.Boolean != 0);
    if (kind == VelRmaParameterKind::Integer)
        return Json(value.Integer);
    if (kind == VelRmaParameterKind::Scalar)
        return Number(value.Numbers[0], what);
    if (kind == VelRmaParameterKind::Color || kind == VelRmaParameterKind::Vector) {
        // A colour's alpha is written only when it isn't 1: (0.5, 0, 0, 1) gives three numbers,
        // (0.5, 0, 0, 0.25) gives four. A vector has three whatever its fourth number holds.
        const std::size_t count =
            kind == VelRmaParameterKind::Vector || value.Numbers[3] == 1.0f ? 3 : 4;
        Json numbers = Json::array();
        for (std::size_t i = 0; i < count; ++i)
            numbers.push_back(Number(value.Numbers[i], what));
        return numbers;
    }
    return Json(Text(value.Text, what));
}

Json Writer::ShaderType(const VelRmaShaderType& type) {
    const std::string what = "shader type " + Quoted(type.Name);
    Json json = Json::object();
    json["name"] = Text(VelString(type.Name), what);
    if (type.Label != type.Name)
        json["label"] = Text(VelString(type.Label), what);
    if (!type.OutputType.empty())
        json["outputType"] = type.OutputType;
    if (!type.CatalogName.empty())
        json["catalog"] = Text(VelString(type.CatalogName), what);
    Json parameters = Json::array();
    for (const VelRmaParameterDefinition& definition : type.Parameters) {
        Json parameter = Json::object();
        parameter["name"] = Text(VelString(definition.Name), what);
        parameter["type"] = definition.Type;
        if (!definition.DisplayName.empty())
            parameter["displayName"] = Text(VelString(definition.DisplayName), what);
        // The type is written in full above, but the kind of the default value is that of its base
        // type. A void parameter has no value to write.
        const std::string base = VelRmaParameterValue::BaseType(VelString(definition.Type)).Str();
        if (VelRmaParameterType::KindOf(base) != VelRmaParameterKind::Void)
            parameter["value"] = Value(definition.Default, base, what);
        parameters.push_back(parameter);
    }
    if (!parameters.empty())
        json["parameters"] = parameters;
    return json;
}

Json Writer::Document(VelRmaDocument* document) {
    const std::string what = "document " + Quoted(document->GetObjectName().Str());
    Json json = Json::object();
    json["name"] = Text(document->GetObjectName(), what);
    if (document->GetDisplayName() != document->GetObjectName())
        json["displayName"] = Text(document->GetDisplayName(), what);
    if (document->IsReadOnly())
        json["readOnly"] = true;
    Json materials = Json::array();
    for (VelRmaMaterial* material : Scene.GetMaterials(document))
        materials.push_back(Material(material));
    if (!materials.empty())
        json["materials"] = materials;
    // Shaders owned by the document itself. Looking up a document that owns none adds an empty
    // list to the map, which changes nothing in the output.
    if (!Owned[document].empty())
        json["ownedShaders"] = Shaders(Owned[document]);
    std::vector<VelRmaShaderObject*> unowned;
    for (VelRmaShaderObject* shader : Owned[nullptr])
        if (shader->GetDocumentObject() == document)
            unowned.push_back(shader);
    if (!unowned.empty())
        json["unownedShaders"] = Shaders(unowned);
    return json;
}

Json Writer::Material(VelRmaMaterial* material) {
    const std::string what = "material " + Quoted(material->GetObjectName().Str());
    Json json = Json::object();
    json["name"] = Text(material->GetObjectName(), what);
    if (material->GetDisplayName() != material->GetObjectName())
        json["displayName"] = Text(material->GetDisplayName(), what);
    if (material->IsReadOnly())
        json["readOnly"] = true;
    // The container gets no name in the file, and an entry of its own only when its display name
    // or read-only flag differs from the default. It is used without a null test, so each material
    // must have one.
    VelRmaShaderContainer* container = material->GetContainerObject();
    Json containerJson = Json::object();
    if (container->GetDisplayName() != container->GetObjectName())
        containerJson["displayName"] = Text(container->GetDisplayName(), what);
    if (container->IsReadOnly())
        containerJson["readOnly"] = true;
    if (!containerJson.empty())
        json["container"] = containerJson;
    Json shaders = Json::array();
    for (VelRmaShaderObject* shader : container->GetShaderObjects()) {
        // The list keeps the container's order and mixes two forms: an object for a shader the
        // container is father of, a plain id string for one that is written under another father.
        if (shader->GetFatherObject() == container)
            shaders.push_back(Shader(shader));
        else
            shaders.push_back(Ids[shader]);
    }
    if (!shaders.empty())
        json["shaders"] = shaders;
    if (!Owned[material].empty())
        json["ownedShaders"] = Shaders(Owned[material]);
    return json;
}

Json Writer::Shaders(const std::vector<VelRmaShaderObject*>& shaders) {
    Json json = Json::array();
    for (VelRmaShaderObject* shader : shaders)
        json.push_back(Shader(shader));
    return json;
}

// Calls itself through the shaders that the parameters own, so a whole tree of owned shaders ends
// up nested in one entry. It relies on the father links having no cycle.
Json Writer::Shader(VelRmaShaderObject* shader) {
    const std::string& id = Ids[shader];
    const std::string what = "shader " + Quoted(id);
    const VelString& name = shader->GetObjectName();
    const bool typed = !shader->GetLibraryType().IsEmpty();
    // Stays null for an untyped shader and for a type the library doesn't find. In the second case
    // the type name is still written, and every parameter is spelled out with its own type.
    const VelRmaShaderType* type =
        typed ? Scene.GetShaderTypeLibrary().Find(shader->GetLibraryType().Str()) : nullptr;

    Json json = Json::object();
    if (id != name.Str())
        json["id"] = Text(VelString(id), what);
    if (typed) {
        json["type"] = Text(shader->GetLibraryType(), what);
    } else {
        json["name"] = Text(name, what);
        if (!shader->GetCatalog().IsEmpty())
            json["catalog"] = Text(shader->GetCatalog(), what);
        if (!shader->GetOutputType().IsEmpty())
            json["outputType"] = Text(shader->GetOutputType(), what);
    }
    // A shader of a type gets a display name made unique among those of its document when it
    // is made, which depends on what was made before: it is always written.
    if (typed || shader->GetDisplayName() != name)
        json["displayName"] = Text(shader->GetDisplayName(), what);
    if (shader->IsReadOnly())
        json["readOnly"] = true;

    Json parameters = Json::array();
    const std::vector<VelRmaParameterObject*>& objects = shader->GetParameterObjects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        VelRmaParameterObject* parameter = objects[i];
        const std::string& parameterName = parameter->GetObjectName().Str();
        const std::string parameterWhat = "parameter " + Quoted(parameterName) + " of " + what;
        // A parameter matches its definition only when both position and name agree. If the type
        // defines "color" then "scale" and the shader holds them swapped, neither matches and both
        // are written with their types.
        const bool ofType =
            type && i < type->Parameters.size() && type->Parameters[i].Name == parameterName;
        Json entry = Json::object();
        entry["name"] = Text(parameter->GetObjectName(), parameterWhat);
        if (!ofType)
            entry["type"] = Text(parameter->GetFeedingType(), parameterWhat);
        // The display name the parameter has when the file says nothing: the one from its type's
        // definition, or else its own name. Only a different one is written.
        std::string defaultDisplay = parameterName;
        if (ofType && !type->Parameters[i].DisplayName.empty())
            defaultDisplay = type->Parameters[i].DisplayName;
        if (parameter->GetDisplayName().Str() != defaultDisplay)
            entry["displayName"] = Text(parameter->GetDisplayName(), parameterWhat);
        if (parameter->IsReadOnly())
            entry["readOnly"] = true;
        // The stored value is written for a connected parameter as well, so it isn't lost from the
        // file while a connection is in place.
        if (parameter->GetKind() != VelRmaParameterKind::Void)
            entry["value"] =
                Value(parameter->GetStoredValue(), parameter->GetTypeName().Str(), parameterWhat);
        // Only the id is written here; the connected shader itself is written in full under its
        // own father, which may be this parameter.
        if (VelRmaShaderObject* connected = parameter->GetConnectedShaderObject())
            entry["connect"] = Text(VelString(Ids[connected]), parameterWhat);
        const std::vector<VelRmaShaderObject*>& owned = Owned[parameter];
        for (VelRmaShaderObject* child : owned)
            if (child->GetDocumentObject() != parameter->GetDocumentObject() && Error.empty())
                Error = "shader " + Quoted(Ids[child]) + " lives in a document but is owned by " +
                        parameterWhat + ", which lives in none";
        if (!owned.empty())
            entry["ownedShaders"] = Shaders(owned);
        parameters.push_back(entry);
    }
    if (!parameters.empty())
        json["parameters"] = parameters;
    return json;
}

} // namespace

bool VelRmaSceneWriter::Write(const VelRmaScene& scene, const std::vector<std::string>& catalogPath,
                              std::string& text, std::string& error,
                              const std::vector<std::string>& libraries,
                              const std::map<const VelRmaShaderObject*, std::string>* ids) {
    return Writer(scene, ids).Run(catalogPath, text, error, libraries);
}

namespace {

// The offset just past the value that starts at `at` in the JSON text `text`.
std::size_t ValueEnd(const std::string& text, std::size_t at) {
    const char first = at < text.size() ? text[at] : '\0';
    if (first == '"') {
        for (++at; at < text.size(); ++at) {
            if (text[at] == '\\')
                ++at;
            else if (text[at] == '"')
                return at + 1;
        }
        return text.size();
    }
    if (first == '{' || first == '[') {
        std::size_t depth = 0;
        for (; at < text.size(); ++at) {
            const char character = text[at];
            if (character == '"') {
                // Steps back by one because the loop's ++at moves on to the character after the
                // string.
                at = ValueEnd(text, at) - 1;
            } else if (character == '{' || character == '[') {
                ++depth;
            } else if (character == '}' || character == ']') {
                if (--depth == 0)
                    return at + 1;
            }
        }
        return text.size();
    }
    while (at < text.size() && std::string(",]} \t\r\n").find(text[at]) == std::string::npos)
        ++at;
    return at;
}

// Whether every element of `array` is an object with a string "name", each a different one.
bool IsNamed(const Json& array) {
    std::set<std::string> names;
    for (const Json& element : array) {
        auto name = element.is_object() ? element.find("name") : element.end();
        if (!element.is_object() || name == element.end() || !name->is_string() ||
            !names.insert(name->get<std::string>()).second)
            return false;
    }
    return true;
}

// Writes a new value into existing JSON text while keeping that text's spacing, order and number
// spelling wherever it can. Merge walks the old and the new value together, copies what is
// unchanged and uses Print for what is new. It holds references only, and its offsets index
// `text`, so `json` must have been parsed from that very text and both must outlive it.
class Layout {
public:
    Layout(const std::string& text, const VelPositionedJson& json,
           const std::vector<std::string>* needed, bool keepOld)
        : Text(text), Old(json), Needed(needed), KeepOld(keepOld) {}

    std::string Merge(const Json& old, VelPositionedJson::Slot slot, const Json& fresh,
                      const std::string& pointer) const {
        const std::size_t start = Old.SlotValueOffset(slot);
        const std::size_t end = ValueEnd(Text, start);
        // Equal values are copied as spelled: 1.50 stays 1.50 when the new value is 1.5.
        if (old == fresh)
            return Text.substr(start, end - start);
        const bool objects = old.is_object() && fresh.is_object();
        // An empty old value has no first child to take the spacing from, and values of different
        // kinds have no children to match, so both are printed afresh.
        if (old.empty() || !(objects || (old.is_array() && fresh.is_array())))
            return Printed(fresh, IndentOf(start));

        // The children as the text has them: where each starts (its key, for a member), where
        // its value starts and ends.
        struct Child {
            std::size_t Start, Value, End;
        };
        std::vector<Child> children;
        for (std::size_t i = 0; i < old.size(); ++i) {
            const VelPositionedJson::Slot child = Old.ChildSlot(slot, i);
            const std::size_t value = Old.SlotValueOffset(child);
            children.push_back(
                {objects ? Old.SlotKeyOffset(child) : value, value, ValueEnd(Text, value)});
        }
        // The old spacing is the pattern for the new text. In { "a": 1, "b": 2 } the lead and the
        // tail are one space each and `between` is a comma and a space. With a single child there
        // is no separator to copy, so it is a comma plus the lead, which puts a new member on its
        // own line if the first one was.
        const std::string lead = Text.substr(start + 1, children.front().Start - start - 1);
        const std::string tail = Text.substr(children.back().End, end - 1 - children.back().End);
        const std::string between =
            children.size() > 1 ? Text.substr(children[0].End, children[1].Start - children[0].End)
                                : "," + (lead.empty() ? std::string(" ") : lead);
        const std::size_t inner = IndentOf(children.front().Start);

        std::string out(1, Text[start]);
        out += lead;
        bool first = true;
        // The old child written last, for the separator that followed it.
        std::size_t last = children.size();
        // Adds one child with the separator before it. `from` is the child's old index, or
        // children.size() for a new one. The original separator is reused only between old
        // neighbours: with child 1 of 0, 1, 2 dropped, 2 follows 0 after `between`. The bound test
        // is needed for a new child after the last old one, where last + 1 == from holds too but
        // there is no such child to read.
        auto add = [&](const std::string& text, std::size_t from) {
            if (!first)
                out +=
                    last + 1 == from && from < children.size()
                        ? Text.substr(children[last].End, children[from].Start - children[last].End)
                        : between;
            out += text;
            last = from;
            first = false;
        };
        if (objects) {
            // `i` counts along with the members, so the iteration order of `old` must be that of
            // its child slots. Old members keep their places, with the text from key to value
            // copied; new ones follow after them.
            std::size_t i = 0;
            for (auto member = old.begin(); member != old.end(); ++member, ++i) {
                auto now = fresh.find(member.key());
                const Child& child = children[i];
                if (now == fresh.end()) {
                    // What the writer leaves out as said anyway (a label equal to the name).
                    if (KeepOld)
                        add(Text.substr(child.Start, child.End - child.Start), i);
                    continue;
                }
                add(Text.substr(child.Start, child.Value - child.Start) +
                        Merge(*member, Old.ChildSlot(slot, i), *now,
                              VelPositionedJson::Child(pointer, member.key())),
                    i);
            }
            for (auto member = fresh.begin(); member != fresh.end(); ++member)
                if (!old.contains(member.key()) &&
                    IsNeeded(VelPositionedJson::Child(pointer, member.key())))
                    add(Json(member.key()).dump() + ": " + Printed(*member, inner),
                        children.size());
        } else if (IsNamed(old) && IsNamed(fresh)) {
            // Entries told apart by their names: matched by name.
            std::map<std::string, std::size_t> byName;
            for (std::size_t i = 0; i < old.size(); ++i)
                byName[old[i]["name"].get<std::string>()] = i;
            // The order is that of the new array, so entries moved there move in the text too,
            // taking their layout along. An old entry whose name is gone isn't copied, even with
            // KeepOld.
            for (std::size_t i = 0; i < fresh.size(); ++i) {
                const std::string element = VelPositionedJson::Child(pointer, i);
                auto known = byName.find(fresh[i]["name"].get<std::string>());
                if (known != byName.end())
                    add(Merge(old[known->second], Old.ChildSlot(slot, known->second), fresh[i],
                              element),
                        known->second);
                else if (IsNeeded(element))
                    add(Printed(fresh[i], inner), children.size());
            }
        } else {
            // Without names the position is the only match. Extra elements are written without
            // asking IsNeeded, since leaving one out would shift those after it.
            for (std::size_t i = 0; i < fresh.size(); ++i) {
                const std::string element = VelPositionedJson::Child(pointer, i);
                if (i < old.size())
                    add(Merge(old[i], Old.ChildSlot(slot, i), fresh[i], element), i);
                else
                    add(Printed(fresh[i], inner), children.size());
            }
            // Elements past the writer's (a colour's alpha of 1).
            for (std::size_t i = fresh.size(); KeepOld && i < old.size(); ++i)
                add(Text.substr(children[i].Start, children[i].End - children[i].Start), i);
        }
        // No child was written, so the old lead and tail are dropped rather than left as blank
        // space between the brackets.
        if (first)
            return objects ? "{}" : "[]";
        out += tail;
        out += Text[end - 1];
        return out;
    }

private:
    // Whether what is at `pointer` of the new value must be written though the old text lacks
    // it: always, unless the places that need it are given.
    bool IsNeeded(const std::string& pointer) const {
        if (!Needed)
            return true;
        for (const std::string& needed : *Needed)
            if (needed.compare(0, pointer.size(), pointer) == 0 &&
                (needed.size() == pointer.size() || needed[pointer.size()] == '/'))
                return true;
        return false;
    }
    // The white space that starts the line of `offset`.
    std::size_t IndentOf(std::size_t offset) const {
        const std::size_t line = Text.rfind('\n', offset == 0 ? 0 : offset - 1);
        const std::size_t from = line == std::string::npos ? 0 : line + 1;
        std::size_t at = from;
        while (at < offset && (Text[at] == ' ' || Text[at] == '\t'))
            ++at;
        return at - from;
    }
    static std::string Printed(const Json& value, std::size_t indent) {
        std::string out;
        Print(value, indent, out);
        return out;
    }

    const std::string& Text;
    const VelPositionedJson& Old;
    // Null when everything new is to be written.
    const std::vector<std::string>* Needed;
    // Keep what the old text has and the fresh one lacks.
    bool KeepOld;
};

// Collects the pointers of the places where `b` differs from `a`, in the form Layout::IsNeeded
// compares. A missing counterpart is passed on as null, so a new member is reported as a whole:
// adding "y": {"z": 2} gives "/y", not "/y/z".
void Differences(const Json& a, const Json& b, const std::string& pointer,
                 std::vector<std::string>& out) {
    if (a == b)
        return;
    if (a.is_object() && b.is_object()) {
        for (auto member = b.begin(); member != b.end(); ++member)
            Differences(a.contains(member.key()) ? a[member.key()] : Json(), *member,
                        VelPositionedJson::Child(pointer, member.key()), out);
        for (auto member = a.begin(); member != a.end(); ++member)
            if (!b.contains(member.key()))
                out.push_back(VelPositionedJson::Child(pointer, member.key()));
        return;
    }
    if (a.is_array() && b.is_array()) {
        // Arrays are compared by position: [1, 2] against [1, 5, 6] gives "/1" and "/2", and
        // removing the first element can report all those after it.
        for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
            Differences(i < a.size() ? a[i] : Json(), i < b.size() ? b[i] : Json(),
                        VelPositionedJson::Child(pointer, i), out);
        return;
    }
    out.push_back(pointer);
}

} // namespace

// Replaces only the root value; what stands before and after it in `original`, such as a final
// line break, is copied as it is. `parsed` must come from `original`, because its offsets are used
// to cut that text.
std::string VelRmaSceneWriter::KeepLayout(const std::string& original,
                                          const VelPositionedJson& parsed,
                                          const VelPositionedJson::Json& json,
                                          const std::vector<std::string>* needed, bool keepOld) {
    const VelPositionedJson::Slot root = parsed.RootSlot();
    const std::size_t start = parsed.SlotValueOffset(root);
    const std::size_t end = ValueEnd(original, start);
    return original.substr(0, start) +
           Layout(original, parsed, needed, keepOld).Merge(parsed.Root(), root, json, "") +
           original.substr(end);
}

std::vector<std::string> VelRmaSceneWriter::Differences(const VelPositionedJson::Json& a,
                                                        const VelPositionedJson::Json& b) {
    // The call below needs its `::`, as the plain name would find this member function instead of
    // the free one. Two roots that differ in kind give a single empty pointer.
    std::vector<std::string> out;
    ::Differences(a, b, "", out);
    return out;
}
