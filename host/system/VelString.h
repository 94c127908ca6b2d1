// VelString: the system library's narrow text, UTF-8 encoded.
//
// A VelString is either a text (possibly empty) or the null text. The null text is what a
// string built from a null `const char*` holds; it reads as the empty text everywhere (its
// characters are "", its length 0, it compares equal to "") and only IsNull() tells it apart.
// Any operation that stores characters (assignment of a text, +=) makes the string non-null.
#pragma once

#include "host/HostExport.h"

#include <cstddef>
#include <string>

class VEL_HOST_API VelString {
public:
    /// The empty text (not null).
    VelString() = default;
    /// A copy of `text`; a null pointer gives the null text.
    VelString(const char* text);
    VelString(const std::string& text);
    VelString(const char* text, std::size_t length);

    VelString& operator=(const char* text);
    VelString& operator=(const std::string& text);

    /// True only for the null text.
    bool IsNull() const { return Null; }
    bool IsEmpty() const { return Text.empty(); }
    int GetLengthInByte() const { return static_cast<int>(Text.size()); }

    /// The characters, never a null pointer ("" for the null text). Valid until the next change.
    const char* CastToCharPtr() const { return Text.c_str(); }
    const std::string& Str() const { return Text; }

    VelString& operator+=(const VelString& text);
    VelString& operator+=(const char* text);
    /// Appends `value` in decimal, with a leading '-' for negative values.
    VelString& operator+=(int value);

    /// Lower-cases the ASCII letters in place; other bytes (UTF-8 sequences) are kept. A null
    /// text stays null.
    VelString& ToLower();

    /// Compares the characters; a null pointer compares as "".
    bool operator==(const char* text) const;
    bool operator==(const VelString& other) const { return Text == other.Text; }
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator!=(const VelString& other) const { return !(*this == other); }
    bool operator<(const VelString& other) const { return Text < other.Text; }

private:
    std::string Text;
    bool Null = false;
};

inline bool operator==(const char* left, const VelString& right) {
    return right == left;
}
inline bool operator!=(const char* left, const VelString& right) {
    return right != left;
}

VEL_HOST_API VelString operator+(const VelString& left, const VelString& right);
VEL_HOST_API VelString operator+(const VelString& left, const char* right);
