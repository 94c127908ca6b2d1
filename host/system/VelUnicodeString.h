// VelUnicodeString: the system library's display text (Unicode, held as UTF-8).
//
// Like VelString it has a null state distinct from the empty text: a VelUnicodeString built
// from a null `const char*` is the null text, which is what a missing catalog message yields.
// The null text reads as "" and only IsNull() tells it apart; storing characters makes it
// non-null.
#pragma once

#include "host/HostExport.h"
#include "host/system/VelString.h"

#include <string>

class VEL_HOST_API VelUnicodeString {
public:
    /// The empty text (not null).
    VelUnicodeString() = default;
    /// The UTF-8 text `text`; a null pointer gives the null text.
    VelUnicodeString(const char* text);
    VelUnicodeString(const std::string& text);
    /// The characters of a narrow text; the null VelString gives the null text.
    explicit VelUnicodeString(const VelString& text);

    VelUnicodeString& operator=(const char* text);

    /// Replaces the content with the UTF-8 text `text` (null pointer: the null text).
    void BuildFromUTF8(const char* text);
    /// The content as UTF-8 ("" for the null text).
    const std::string& ConvertToUTF8() const { return Text; }
    const char* CastToCharPtr() const { return Text.c_str(); }

    bool IsNull() const { return Null; }
    bool IsEmpty() const { return Text.empty(); }
    /// The number of Unicode code points (continuation bytes are not counted).
    int GetLengthInChar() const;

    VelUnicodeString& operator+=(const VelUnicodeString& text);

    bool operator==(const VelUnicodeString& other) const { return Text == other.Text; }
    bool operator==(const char* text) const;
    bool operator!=(const VelUnicodeString& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }

private:
    std::string Text;
    bool Null = false;
};
