// VelRmaParameterValue: a parameter value held apart from any parameter (a default of the
// shader-type library, or what a parameter stores), and what is done with a value by kind
// (copy, compare, the buffer of VelIRmaParameter), written once for every kind.
//
// The value is not typed itself: a parameter of kind K reads the fields that K uses (booleans
// Boolean, integers Integer, scalars Numbers[0], colours Numbers[0..3], vectors Numbers[0..2],
// strings and textures Text). The other fields keep their defaults: 0, (0, 0, 0, 1), "".
#pragma once

#include "host/HostExport.h"
#include "host/model/VelRmaParameterKind.h"
#include "host/system/VelString.h"

#include <cstddef>
#include <cstdint>

struct VEL_HOST_API VelRmaParameterValue {
    unsigned char Boolean = 0;
    std::int32_t Integer = 0;
    float Numbers[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    VelString Text;

    static VelRmaParameterValue OfBoolean(bool value);
    static VelRmaParameterValue OfInteger(std::int32_t value);
    static VelRmaParameterValue OfScalar(float value);
    static VelRmaParameterValue OfColor(float red, float green, float blue, float alpha = 1.0f);
    static VelRmaParameterValue OfVector(float x, float y, float z);
    /// A string's text or a texture's image file name.
    static VelRmaParameterValue OfText(const VelString& text);

    /// Copies from `from` the fields that `kind` uses (a boolean as 0 or 1); the others stay.
    void Assign(VelRmaParameterKind kind, const VelRmaParameterValue& from);
    /// Whether `a` and `b` are the same value of `kind`: the fields it uses, numbers bit for bit.
    static bool Same(VelRmaParameterKind kind, const VelRmaParameterValue& a,
                     const VelRmaParameterValue& b);
    /// The size of the value buffer of `kind` (VelIRmaParameter::GetValue, SetValue); 0 for a
    /// kind without a value.
    static std::size_t BufferSize(VelRmaParameterKind kind);
    /// The fields of this value that are the buffer of `kind`: the boolean byte, the integer,
    /// the text, else the numbers.
    void* BufferOf(VelRmaParameterKind kind);
    const void* BufferOf(VelRmaParameterKind kind) const;
    /// Writes the value of `kind` to `buffer`, or reads it from there (a boolean as 0 or 1).
    /// Nothing for a kind without a value.
    void WriteTo(VelRmaParameterKind kind, void* buffer) const;
    void ReadFrom(VelRmaParameterKind kind, const void* buffer);

    /// True for the eight parameter type names ("VelRmaBoolean", "VelRmaColor",
    /// "VelRmaInteger", "VelRmaScalar", "VelRmaString", "VelRmaTexture", "VelRmaVector",
    /// "VelRmaVoid"); false for anything else, the empty text included.
    static bool IsParameterType(const VelString& type);
    /// True for a feeding type: a parameter type name, alone or followed by ':' and a qualifier
    /// of letters, digits and '_' ("VelRmaVoid:BSDF", "VelRmaVector:vector2"). The qualifier
    /// tells apart values that the model holds alike but that must not feed each other (a
    /// BSDF and an emission, a two- and a three-component vector); see
    /// VelRmaShaderTypeLibrary::CanFeed.
    static bool IsFeedingType(const VelString& type);
    /// The parameter type name of a feeding type (the text before ':'), or `type` unchanged.
    static VelString BaseType(const VelString& type);
};
