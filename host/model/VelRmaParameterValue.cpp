#include "host/model/VelRmaParameterValue.h"

namespace {
const char* const ParameterTypes[] = {"VelRmaBoolean", "VelRmaColor",  "VelRmaInteger",
                                      "VelRmaScalar",  "VelRmaString", "VelRmaTexture",
                                      "VelRmaVector",  "VelRmaVoid"};
} // namespace

VelRmaParameterValue VelRmaParameterValue::OfBoolean(bool value) {
    VelRmaParameterValue result;
    result.Boolean = value ? 1 : 0;
    return result;
}

VelRmaParameterValue VelRmaParameterValue::OfInteger(std::int32_t value) {
    VelRmaParameterValue result;
    result.Integer = value;
    return result;
}

VelRmaParameterValue VelRmaParameterValue::OfScalar(float value) {
    VelRmaParameterValue result;
    result.Numbers[0] = value;
    return result;
}

VelRmaParameterValue VelRmaParameterValue::OfColor(float red, float green, float blue,
                                                   float alpha) {
    VelRmaParameterValue result;
    result.Numbers[0] = red;
    result.Numbers[1] = green;
    result.Numbers[2] = blue;
    result.Numbers[3] = alpha;
    return result;
}

VelRmaParameterValue VelRmaParameterValue::OfVector(float x, float y, float z) {
    VelRmaParameterValue result;
    result.Numbers[0] = x;
    result.Numbers[1] = y;
    result.Numbers[2] = z;
    return result;
}

VelRmaParameterValue VelRmaParameterValue::OfText(const VelString& text) {
    VelRmaParameterValue result;
    result.Text = text;
    return result;
}

bool VelRmaParameterValue::IsParameterType(const VelString& type) {
    for (const char* known : ParameterTypes)
        if (type == known)
            return true;
    return false;
}

bool VelRmaParameterValue::IsFeedingType(const VelString& type) {
    const std::string& text = type.Str();
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return IsParameterType(type);
    if (!IsParameterType(VelString(text.substr(0, colon))) || colon + 1 == text.size())
        return false;
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    }
    return true;
}

VelString VelRmaParameterValue::BaseType(const VelString& type) {
    const std::string& text = type.Str();
    const std::size_t colon = text.find(':');
    return colon == std::string::npos ? type : VelString(text.substr(0, colon));
}
