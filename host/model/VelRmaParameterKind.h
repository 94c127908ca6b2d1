// VelRmaParameterKind: the kinds of parameter, one per parameter type name, and a parameter type
// text read once into its kind and the qualifier kept beside it ("VelRmaVoid:BSDF": Void, "BSDF").
// Code that treats kinds differently compares kinds, never type names. See docs/architecture.md.
#pragma once

#include "host/HostExport.h"
#include "host/system/VelString.h"

#include <cstddef>
#include <string>
#include <utility>

enum class VelRmaParameterKind {
    /// Not a parameter type.
    None,
    Boolean,
    Color,
    Integer,
    Scalar,
    String,
    Texture,
    Vector,
    /// No value: the parameter is only ever fed by a connected shader.
    Void,
};

/// A parameter type text read once.
struct VEL_HOST_API VelRmaParameterType {
    VelRmaParameterKind Kind = VelRmaParameterKind::None;
    /// The text after ':' ("BSDF" of "VelRmaVoid:BSDF", "vector2" of "VelRmaVector:vector2"), or
    /// "" for a type without one.
    std::string Qualifier;

    VelRmaParameterType() = default;
    explicit VelRmaParameterType(VelRmaParameterKind kind, std::string qualifier = std::string())
        : Kind(kind), Qualifier(std::move(qualifier)) {}

    /// Reads a parameter type name, alone or followed by ':' and a qualifier of letters, digits
    /// and '_'; Kind is None (and Qualifier "") for any other text, the empty text included.
    static VelRmaParameterType Read(const std::string& text);
    static VelRmaParameterType Read(const VelString& text) { return Read(text.Str()); }

    /// The type name of `kind` ("VelRmaScalar"), "" for None.
    static const char* NameOf(VelRmaParameterKind kind);
    /// The kind of `text` taken as a whole (a qualified type is None).
    static VelRmaParameterKind KindOf(const std::string& text);
    static VelRmaParameterKind KindOf(const VelString& text) { return KindOf(text.Str()); }

    /// The type text: the kind's name, then ':' and the qualifier when there is one.
    std::string Text() const;
    bool IsQualified() const { return !Qualifier.empty(); }
    explicit operator bool() const { return Kind != VelRmaParameterKind::None; }
    bool operator==(const VelRmaParameterType& other) const {
        return Kind == other.Kind && Qualifier == other.Qualifier;
    }
    bool operator!=(const VelRmaParameterType& other) const { return !(*this == other); }
};

/// Whether a parameter of `kind` holds a value (every kind but Void and None).
inline bool VelRmaHasValue(VelRmaParameterKind kind) {
    return kind != VelRmaParameterKind::None && kind != VelRmaParameterKind::Void;
}
/// Whether the value of `kind` is a text (a string, or a texture's image file name).
inline bool VelRmaIsTextKind(VelRmaParameterKind kind) {
    return kind == VelRmaParameterKind::String || kind == VelRmaParameterKind::Texture;
}
/// How many numbers the value of `kind` has: a scalar 1, a colour 4, a vector 3, else 0.
VEL_HOST_API std::size_t VelRmaNumberCount(VelRmaParameterKind kind);
