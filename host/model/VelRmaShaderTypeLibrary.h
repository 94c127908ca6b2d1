// VelRmaShaderTypeLibrary: the shader types from which the shader manager lists and creates
// shaders: for each, its name, display label, output type, catalog name and parameter
// definitions. Entries keep the order in which they were added.
#pragma once

#include "host/HostExport.h"
#include "host/model/VelRmaParameterValue.h"

#include <string>
#include <vector>

/// One parameter that every shader of a type gets.
struct VEL_HOST_API VelRmaParameterDefinition {
    std::string Name;
    /// One of the eight parameter type names, possibly qualified
    /// (VelRmaParameterValue::IsFeedingType).
    std::string Type;
    /// The display name; empty: the name.
    std::string DisplayName;
    /// The value the parameter starts with (the fields its type uses).
    VelRmaParameterValue Default;
};

/// One shader type.
struct VEL_HOST_API VelRmaShaderType {
    /// The type name, unique in the library (for example "Wood").
    std::string Name;
    /// The display label (UTF-8; empty: the name); the display names of new shaders are made
    /// from it.
    std::string Label;
    /// The type of value its shaders yield: a parameter type name, possibly qualified, or empty.
    std::string OutputType;
    /// The catalogs holding the metadata of its parameters.
    std::string CatalogName;
    std::vector<VelRmaParameterDefinition> Parameters;
};

class VEL_HOST_API VelRmaShaderTypeLibrary {
public:
    /// Appends `type`. False, and no change, when its name is empty or already in the library,
    /// when its output type is neither empty nor a feeding type, or when a parameter
    /// definition has an empty name or a type that is no feeding type.
    /// `origin` says where the type is defined: empty for a type of the scene itself, otherwise
    /// the file of the node-definition library it comes from (a scene file does not write such
    /// types: it names the libraries instead).
    bool Add(const VelRmaShaderType& type, const std::string& origin = std::string());
    /// The type named `name`, or null. Valid until the next Add.
    const VelRmaShaderType* Find(const std::string& name) const;
    /// Every type, in the order added.
    const std::vector<VelRmaShaderType>& GetTypes() const { return Types; }
    /// The origin of each type (see Add), in step with GetTypes.
    const std::vector<std::string>& GetOrigins() const { return Origins; }

    /// Whether a shader yielding `outputType` can feed a parameter of `parameterType`: when both
    /// are equal, when the output type is empty (a shader of any output), or when a vector
    /// feeds a shader-valued parameter ("VelRmaVector" into "VelRmaVoid"). Nothing else: in
    /// particular a "VelRmaVector" shader does not feed a "VelRmaColor" parameter. Qualified
    /// types (VelRmaParameterValue::IsFeedingType) compare as whole texts, so qualifiers keep
    /// kinds apart: a "VelRmaVoid:BSDF" input is fed only by "VelRmaVoid:BSDF" shaders (and by
    /// shaders of any output), never by "VelRmaVoid:EDF", "VelRmaColor" or "VelRmaVector" ones;
    /// a "VelRmaVector:vector2" output feeds neither "VelRmaVector" nor plain "VelRmaVoid".
    static bool CanFeed(const std::string& outputType, const std::string& parameterType);

private:
    std::vector<VelRmaShaderType> Types;
    std::vector<std::string> Origins;
};
