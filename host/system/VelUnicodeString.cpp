/*
 * Keeps a text as UTF-8 bytes beside a null flag, so the content stays readable as an empty string
 * even when a null pointer was given.
 */
#include "host/system/VelUnicodeString.h"

VelUnicodeString::VelUnicodeString(const char* text)
    : Text(text ? text : ""), Null(text == nullptr) {}

VelUnicodeString::VelUnicodeString(const std::string& text) : Text(text) {}

VelUnicodeString::VelUnicodeString(const VelString& text) : Text(text.Str()), Null(text.IsNull()) {}

VelUnicodeString& VelUnicodeString::operator=(const char* text) {
    BuildFromUTF8(text);
    return *this;
}

void VelUnicodeString::BuildFromUTF8(const char* text) {
    Text = text ? text : "";
    Null = text == nullptr;
}

int VelUnicodeString::GetLengthInChar() const {
    int count = 0;
    // "é" is stored as C3 A9: C3 counts, A9 has top bits 10 and does not, giving 1.
    for (unsigned char c : Text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

VelUnicodeString& VelUnicodeString::operator+=(const VelUnicodeString& text) {
    Text += text.Text;
    Null = false;
    return *this;
}

bool VelUnicodeString::operator==(const char* text) const {
    return Text == (text ? text : "");
}
