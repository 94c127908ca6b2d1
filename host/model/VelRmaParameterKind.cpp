/*
 * Translates parameter type texts to kinds and back through one table, which both directions
 * search from top to bottom. Read splits a text at its first colon and validates both halves, and
 * Text joins them again.
 */
#include "host/model/VelRmaParameterKind.h"

namespace {

struct KindName {
    VelRmaParameterKind Kind;
    const char* Name;
};

// None has no row, so an unknown name falls through to None and None falls through to an empty
// name. A new kind needs a row here to be readable.
const KindName KindNames[] = {
    {VelRmaParameterKind::Boolean, "VelRmaBoolean"},
    {VelRmaParameterKind::Color, "VelRmaColor"},
    {VelRmaParameterKind::Integer, "VelRmaInteger"},
    {VelRmaParameterKind::Scalar, "VelRmaScalar"},
    {VelRmaParameterKind::String, "VelRmaString"},
    {VelRmaParameterKind::Texture, "VelRmaTexture"},
    {VelRmaParameterKind::Vector, "VelRmaVector"},
    {VelRmaParameterKind::Void, "VelRmaVoid"},
};

// An empty qualifier is refused, so "VelRmaVoid:" is not a type. A second colon is refused too,
// being outside the accepted characters.
bool IsQualifier(const std::string& text, std::size_t from) {
    if (from >= text.size())
        return false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    }
    return true;
}

} // namespace

VelRmaParameterKind VelRmaParameterType::KindOf(const std::string& text) {
    for (const KindName& known : KindNames)
        if (text == known.Name)
            return known.Kind;
    return VelRmaParameterKind::None;
}

const char* VelRmaParameterType::NameOf(VelRmaParameterKind kind) {
    for (const KindName& known : KindNames)
        if (kind == known.Kind)
            return known.Name;
    return "";
}

VelRmaParameterType VelRmaParameterType::Read(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return VelRmaParameterType(KindOf(text));
    const VelRmaParameterKind kind = KindOf(text.substr(0, colon));
    // A fault in either half rejects the whole text: "VelRmaColor:a-b" gives None with no
    // qualifier, not a plain Color.
    if (kind == VelRmaParameterKind::None || !IsQualifier(text, colon + 1))
        return VelRmaParameterType();
    return VelRmaParameterType(kind, text.substr(colon + 1));
}

std::string VelRmaParameterType::Text() const {
    std::string text = NameOf(Kind);
    if (!Qualifier.empty())
        text += ":" + Qualifier;
    return text;
}

std::size_t VelRmaNumberCount(VelRmaParameterKind kind) {
    switch (kind) {
    case VelRmaParameterKind::Scalar:
        return 1;
    case VelRmaParameterKind::Color:
        return 4;
    case VelRmaParameterKind::Vector:
        return 3;
    // Booleans and integers end here as well, because they are stored in fields of their own and
    // not in Numbers.
    default:
        return 0;
    }
}
