#include "host/model/VelRmaShaderTypeLibrary.h"

bool VelRmaShaderTypeLibrary::Add(const VelRmaShaderType& type, const std::string& origin) {
    if (type.Name.empty() || Find(type.Name))
        return false;
    if (!type.OutputType.empty() && !VelRmaParameterValue::IsFeedingType(type.OutputType))
        return false;
    for (const VelRmaParameterDefinition& parameter : type.Parameters)
        if (parameter.Name.empty() || !VelRmaParameterValue::IsFeedingType(parameter.Type))
            return false;
    Origins.reserve(Types.size() + 1);
    Types.push_back(type);
    Origins.push_back(origin);
    if (Types.back().Label.empty())
        Types.back().Label = type.Name;
    return true;
}

const VelRmaShaderType* VelRmaShaderTypeLibrary::Find(const std::string& name) const {
    for (const VelRmaShaderType& type : Types)
        if (type.Name == name)
            return &type;
    return nullptr;
}

bool VelRmaShaderTypeLibrary::CanFeed(const std::string& outputType,
                                      const std::string& parameterType) {
    if (outputType.empty() || outputType == parameterType)
        return true;
    // A vector output also feeds a parameter of no type. Each kind has one name, and a type read
    // with a qualifier is never the bare kind, so the texts say it without reading them: this
    // runs for every row of a panel and every shader type.
    return parameterType == VelRmaParameterType::NameOf(VelRmaParameterKind::Void) &&
           outputType == VelRmaParameterType::NameOf(VelRmaParameterKind::Vector);
}
