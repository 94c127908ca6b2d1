/*
 * Keeps the characters and the null flag in step: whenever Null is set, Text is empty, so
 * comparing and appending can use Text without testing the flag. Only a null pointer, or a copy of
 * a null text, sets it.
 */
#include "host/system/VelString.h"

VelString::VelString(const char* text) : Text(text ? text : ""), Null(text == nullptr) {}

VelString::VelString(const std::string& text) : Text(text) {}

// With a null pointer `length` is ignored.
VelString::VelString(const char* text, std::size_t length)
    : Text(text ? std::string(text, length) : std::string()), Null(text == nullptr) {}

VelString& VelString::operator=(const char* text) {
    Text = text ? text : "";
    Null = text == nullptr;
    return *this;
}

VelString& VelString::operator=(const std::string& text) {
    Text = text;
    Null = false;
    return *this;
}

VelString& VelString::operator+=(const VelString& text) {
    Text += text.Text;
    Null = false;
    return *this;
}

VelString& VelString::operator+=(const char* text) {
    if (text)
        Text += text;
    // Cleared even when `text` is null, so appending nothing still turns the null text into the
    // empty one.
    Null = false;
    return *this;
}

VelString& VelString::operator+=(int value) {
    Text += std::to_string(value);
    Null = false;
    return *this;
}

VelString& VelString::ToLower() {
    for (char& c : Text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return *this;
}

bool VelString::operator==(const char* text) const {
    return Text == (text ? text : "");
}

VelString operator+(const VelString& left, const VelString& right) {
    // The += makes the result non-null even when both operands are null.
    VelString result(left);
    result += right;
    return result;
}

VelString operator+(const VelString& left, const char* right) {
    VelString result(left);
    result += right;
    return result;
}
