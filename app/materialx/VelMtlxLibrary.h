// VelMtlxLibrary: MaterialX node definitions (<nodedef>) read from folders of .mtlx files, as the
// model's shader types and as catalogs held in memory.
//
//   VelMtlxLibrary library;
//   std::string message;
//   if (!library.LoadFolders({"libraries/ours"}, message))
//       std::cerr << message << "\n"; // "libraries/ours/noise.mtlx:4:5: ..."
//   library.AddShaderTypes(scene.GetShaderTypeLibrary());
//   VelCatalogStore::Get().AddSource(library.Catalogs());
//
// How inputs become parameters (inheritance, the catalog keys made for each input, the widgets
// chosen, enumerations) is in docs/materialx.md. See docs/architecture.md.
#pragma once

#include "app/materialx/VelMtlxTypes.h"
#include "host/model/VelRmaShaderTypeLibrary.h"
#include "host/system/VelCatalogStore.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class VelMtlxText;

/// One input of a definition.
struct VelMtlxInput {
    std::string Name;
    VelMtlxType Type;
    /// The `value` attribute, when HasValue.
    std::string Value;
    bool HasValue = false;
    /// The enumeration's labels (enum) and values (enumvalues, may be empty).
    std::vector<std::string> EnumLabels;
    std::vector<std::string> EnumValues;
    std::string Unit;
    std::string UiName, Doc, Folder, Step;
    /// The hard range (uimin, uimax: what a value may be) and the soft one (uisoftmin,
    /// uisoftmax: what a slider shows); each end may be given alone.
    std::string Min, Max, SoftMin, SoftMax;
    /// uihidden="true" or uivisible="false".
    bool Hidden = false;
    /// uiadvanced="true".
    bool Advanced = false;
    /// uniform="true": a value only, never fed by a connection.
    bool Uniform = false;
    /// The geometric property standing for an absent value (defaultgeomprop: "Nworld").
    std::string DefaultGeomProp;
    /// "FILE:LINE:COLUMN" of the input element.
    std::string Place;

    bool IsEnum() const {
        return !EnumLabels.empty() && (Type.Name == "string" || Type.Name == "integer");
    }
    /// The model type of its parameter ("VelRmaInteger" for an enumeration); empty: none. A
    /// uniform input's type is qualified "uniform" ("VelRmaScalar:uniform",
    /// "VelRmaColor:color4_uniform"), which no shader type yields: nothing is offered to it.
    std::string ModelType() const {
        std::string type = FedType();
        if (Uniform && !type.empty() && !Type.Closure)
            type += type.find(':') == std::string::npos ? ":uniform" : "_uniform";
        return type;
    }
    /// The type a connection to it is checked against when a document makes one: the model
    /// type without the uniform mark.
    std::string FedType() const {
        return IsEnum() ? VelRmaParameterType::NameOf(VelRmaParameterKind::Integer) : Type.Feeding;
    }

    /// Reads a value text of this input (`unit` overrides the definition's) into `value`, in the
    /// model's form: enumerations as their line number, lengths and angles converted
    /// (VelMtlxUnitOf). False with `why` when the text does not fit.
    bool ToModel(const std::string& text, const std::string& unit, VelRmaParameterValue& value,
                 std::string& why) const;
    /// The value text of a model value (the inverse of ToModel).
    std::string FromModel(const VelRmaParameterValue& value, const std::string& unit) const;
};

/// One node definition, with its inherited inputs.
struct VelMtlxDefinition {
    std::string Name;
    std::string Node;
    std::string Version;
    bool IsDefaultVersion = false;
    /// The type of its only output, or "multioutput".
    std::string OutputType;
    /// Its outputs: name and type.
    std::vector<std::pair<std::string, std::string>> Outputs;
    std::string Inherit;
    /// Its namespace, which Name and Node begin with ("ns:"); empty in the global one.
    std::string Space;
    std::vector<VelMtlxInput> Inputs;
    std::string Doc;
    std::string Place;
    /// The file it was read from.
    std::string File;
    /// The nodedef element's content (attributes and children, layout aside): a definition found
    /// again with the same content is read once.
    std::string Content;
    /// Made from a nodegraph's interface inputs (AddGraphInterfaces), not from a nodedef: its
    /// shaders stand for the graph, which yields "nodegraph" (feeding nothing the model holds).
    bool Graph = false;

    const VelMtlxInput* FindInput(const std::string& name) const;
    /// The name of its catalog: its name, with a namespace's ':' as '.' ("ns.ND_x"), as catalog
    /// names hold no ':'.
    std::string CatalogName() const;
    /// The feeding type of its output named `output` (empty: the only one).
    std::string OutputFeeding(const std::string& output = std::string()) const;
};

class VelMtlxLibrary {
public:
    /// Reads every .mtlx file below each folder (sub-folders too, files in path order); a folder
    /// read before (the same folder, however it is written) is not read again. False, with
    /// `message` ("FILE:LINE:COLUMN: what is wrong"), for a folder that does not exist, a file
    /// that cannot be read or is malformed, a nodedef without name or node, a name defined twice
    /// with different content (the same definition found again is read once),
    /// an inherit naming no definition or forming a loop, or a value that does not fit its type;
    /// the library then holds nothing new. Elements other than nodedefs are ignored.
    bool LoadFolders(const std::vector<std::string>& folders, std::string& message);
    /// Adds the nodedefs that are children of `root` (the <materialx> element of `text`), then
    /// resolves inheritance (bases may also come from `bases`); false with `message` as
    /// LoadFolders, and nothing added.
    bool AddDefinitions(const pugi::xml_node& root, const VelMtlxText& text, std::string& message,
                        const VelMtlxLibrary* bases = nullptr);

    /// Adds, for each nodegraph child of `root` that is no nodedef's implementation and has
    /// <input> children, a definition named after the graph whose inputs are those (Graph set),
    /// so that its interface gets a shader type and a catalog like a nodedef's. A name some
    /// definition of this library (or of `bases`) has already is skipped. False, with
    /// `message`, for an input without a name; nothing is added then.
    bool AddGraphInterfaces(const pugi::xml_node& root, const VelMtlxText& text,
                            std::string& message, const VelMtlxLibrary* bases = nullptr);

    const VelMtlxDefinition* Find(const std::string& name) const;
    /// The definition a node of `category` yielding `type` uses: the one named by `nodedef` when
    /// given; else among the definitions of the category with that output type, those having
    /// every input in `inputs` (name and type), preferring the version asked (if any), then the
    /// default version, then the first read. Null when none fits.
    const VelMtlxDefinition*
    FindForNode(const std::string& category, const std::string& type, const std::string& nodedef,
                const std::string& version,
                const std::vector<std::pair<std::string, std::string>>& inputs) const;
    /// Whether some definition has that node category.
    bool HasCategory(const std::string& category) const { return ByNode.count(category) > 0; }

    /// Every definition, in reading order.
    const std::vector<std::unique_ptr<VelMtlxDefinition>>& Definitions() const { return Defs; }
    /// The shader types of the definitions, in reading order. Labels are the node category
    /// ("vel_noise"), with the output type where categories are shared ("image (color3)"), and
    /// the version where those are shared too ("vel_plastic (surfaceshader, 2.0)"); else the
    /// definition's name.
    std::vector<VelRmaShaderType> ShaderTypes() const;
    /// Adds the shader types to `library`, each with its file as origin, except those whose name
    /// the library has already; then, for each definition of several outputs, one type per
    /// output the model can hold (OutputShaderTypes).
    void AddShaderTypes(VelRmaShaderTypeLibrary& library) const;
    /// The types that offer one output of a definition of several: named "ND_name.output",
    /// labelled "<label> (output)" ("vel_split (outg)"), yielding that output's type, with the
    /// definition's parameters and catalog. A shader of one is a node of the definition whose
    /// connections name that output.
    std::vector<VelRmaShaderType> OutputShaderTypes() const;
    /// The definition of a shader type (`name`: a definition's, or one of OutputShaderTypes,
    /// whose output is then given in `output`, else cleared). Null when none.
    const VelMtlxDefinition* FindForShaderType(const std::string& name, std::string& output) const;
    /// The catalogs of the definitions, made on first call and rebuilt after new definitions.
    std::shared_ptr<const VelCatalogSource> Catalogs() const;

private:
    // Takes the definitions of `fresh` in, in order.
    void Keep(std::vector<std::unique_ptr<VelMtlxDefinition>>& fresh);
    bool Resolve(std::vector<std::unique_ptr<VelMtlxDefinition>>& fresh, std::string& message,
                 const VelMtlxLibrary* bases) const;

    std::vector<std::unique_ptr<VelMtlxDefinition>> Defs;
    // The folders read, as canonical paths.
    std::set<std::string> Folders;
    std::map<std::string, const VelMtlxDefinition*> ByName;
    std::multimap<std::string, const VelMtlxDefinition*> ByNode;
    mutable std::shared_ptr<const VelCatalogSource> Source;
};
