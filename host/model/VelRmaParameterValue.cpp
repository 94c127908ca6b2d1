/*
 * Creates, copies, compares and transfers parameter values whose kind the caller supplies on each
 * call, because the value itself carries no tag. The factories fill the fields of one kind;
 * Assign, Same, WriteTo and ReadFrom then switch on a kind to reach the matching fields. Booleans
 * are reduced to 0 or 1 on the way, text goes through VelString's own assignment, and integers and
 * floats pass through buffers as raw bytes whose address and length come from BufferOf and
 * BufferSize. Using another kind than the one a value was built for reads other fields and reports
 * no error.
 */
#include "host/model/VelRmaParameterValue.h"

#include <cstring>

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

void VelRmaParameterValue::Assign(VelRmaParameterKind kind, const VelRmaParameterValue& from) {
    switch (kind) {
    case VelRmaParameterKind::Boolean:
        Boolean = from.Boolean ? 1 : 0;
        break;
    case VelRmaParameterKind::Integer:
        Integer = from.Integer;
        break;
    case VelRmaParameterKind::String:
    case VelRmaParameterKind::Texture:
        Text = from.Text;
        break;
    default:
        // The kind decides how many floats are copied, so components beyond that keep what they
        // held: assigning a vector leaves Numbers[3] alone.
        std::memcpy(Numbers, from.Numbers, VelRmaNumberCount(kind) * sizeof(float));
        break;
    }
}

bool VelRmaParameterValue::Same(VelRmaParameterKind kind, const VelRmaParameterValue& a,
                                const VelRmaParameterValue& b) {
    switch (kind) {
    case VelRmaParameterKind::Boolean:
        return (a.Boolean != 0) == (b.Boolean != 0);
    case VelRmaParameterKind::Integer:
        return a.Integer == b.Integer;
    case VelRmaParameterKind::Scalar:
    case VelRmaParameterKind::Color:
    case VelRmaParameterKind::Vector:
        // Comparing bits makes 0.0f and -0.0f different, while two NaNs with equal bits are the
        // same, so a stored NaN does not look changed against itself.
        return std::memcmp(a.Numbers, b.Numbers, VelRmaNumberCount(kind) * sizeof(float)) == 0;
    default:
        return a.Text == b.Text;
    }
}

std::size_t VelRmaParameterValue::BufferSize(VelRmaParameterKind kind) {
    switch (kind) {
    case VelRmaParameterKind::Boolean:
        return sizeof(unsigned char);
    case VelRmaParameterKind::Integer:
        return sizeof(std::int32_t);
    case VelRmaParameterKind::String:
    case VelRmaParameterKind::Texture:
        // The size of the VelString object, not of its characters: a text buffer holds an object,
        // which must not be copied byte by byte.
        return sizeof(VelString);
    default:
        return VelRmaNumberCount(kind) * sizeof(float);
    }
}

void* VelRmaParameterValue::BufferOf(VelRmaParameterKind kind) {
    switch (kind) {
    case VelRmaParameterKind::Boolean:
        return &Boolean;
    case VelRmaParameterKind::Integer:
        return &Integer;
    case VelRmaParameterKind::String:
    case VelRmaParameterKind::Texture:
        return &Text;
    default:
        return Numbers;
    }
}

const void* VelRmaParameterValue::BufferOf(VelRmaParameterKind kind) const {
    // Casting const away changes nothing here, since the other overload just takes the address of
    // a field.
    return const_cast<VelRmaParameterValue*>(this)->BufferOf(kind);
}

// For a string or texture, `buffer` must already hold a constructed VelString, because the text is
// assigned to it rather than constructed in place.
void VelRmaParameterValue::WriteTo(VelRmaParameterKind kind, void* buffer) const {
    switch (kind) {
    case VelRmaParameterKind::Boolean:
        *static_cast<unsigned char*>(buffer) = Boolean ? 1 : 0;
        break;
    case VelRmaParameterKind::String:
    case VelRmaParameterKind::Texture:
        *static_cast<VelString*>(buffer) = Text;
        break;
    default:
        std::memcpy(buffer, BufferOf(kind), BufferSize(kind));
        break;
    }
}

void VelRmaParameterValue::ReadFrom(VelRmaParameterKind kind, const void* buffer) {
    switch (kind) {
    case VelRmaParameterKind::Boolean:
        // Any nonzero byte counts as true, so a buffer holding 7 is stored as 1.
        Boolean = *static_cast<const unsigned char*>(buffer) ? 1 : 0;
        break;
    case VelRmaParameterKind::String:
    case VelRmaParameterKind::Texture:
        Text = *static_cast<const VelString*>(buffer);
        break;
    default:
        std::memcpy(BufferOf(kind), buffer, BufferSize(kind));
        break;
    }
}

bool VelRmaParameterValue::IsParameterType(const VelString& type) {
    return VelRmaParameterType::KindOf(type) != VelRmaParameterKind::None;
}

bool VelRmaParameterValue::IsFeedingType(const VelString& type) {
    return static_cast<bool>(VelRmaParameterType::Read(type));
}

VelString VelRmaParameterValue::BaseType(const VelString& type) {
    const std::string& text = type.Str();
    const std::size_t colon = text.find(':');
    // Cuts at the first colon: in "VelRmaVector:vector2" it is at index 12, which leaves
    // "VelRmaVector". The result is not checked to be a parameter type.
    return colon == std::string::npos ? type : VelString(text.substr(0, colon));
}
