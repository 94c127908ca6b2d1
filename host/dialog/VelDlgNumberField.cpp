/*
 * Turns a number held in the base unit into displayed text, turns typed text back into such a
 * number, and lists the field's state. Displaying multiplies by the unit's factor, has
 * FindConversion check the format, and hands it to snprintf through Print. Parsing reads the
 * number with from_chars, checks what follows it and divides by the same factor. Neither direction
 * applies the range; Clamp is a separate step for the caller.
 */
#include "host/dialog/VelDlgNumberField.h"

#include "host/dialog/VelDlgProperties.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The conversion occupies [Start, End) in the format and Kind is its last letter: "%5.2f" gives
// Start 0, End 5 and Kind 'f'.
struct Conversion {
    bool Valid = false;
    std::size_t Start = 0;
    std::size_t End = 0;
    char Kind = 'g';
};

// Finds the one conversion of a printf format, or answers invalid.
Conversion FindConversion(const std::string& format) {
    Conversion found;
    int count = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        // "%%" takes no argument, so it is skipped without being counted.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0", format[j]))
            ++j;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            ++j;
        if (j < format.size() && format[j] == '.') {
            ++j;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
                ++j;
        }
        // A '*' or a length modifier such as 'l' ends up here and rejects the format, because
        // Print passes one value whose type is chosen from the letter alone.
        if (j >= format.size() || !std::strchr("diouxXeEfFgGaA", format[j]))
            return Conversion();
        ++count;
        found = {true, i, j + 1, format[j]};
        i = j;
    }
    // With a second conversion snprintf would read an argument that was never passed; with none
    // the value would not appear.
    if (count != 1)
        return Conversion();
    return found;
}

// The first snprintf call only measures, so a large width or precision cannot cut the text short.
// Number must match the conversion letter in the format. The extra byte holds the terminator,
// which the result leaves out.
template <class Number> std::string Print(const std::string& format, Number value) {
    const int length = std::snprintf(nullptr, 0, format.c_str(), value);
    if (length < 0)
        return "";
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

long long Truncated(double value) {
    if (std::isnan(value))
        return 0;
    // Casting a double beyond the range of long long is undefined, so values from 9.2e18 up, just
    // below 2^63 (about 9.223e18), saturate, and likewise on the negative side.
    if (value >= 9.2e18)
        return LLONG_MAX;
    if (value <= -9.2e18)
        return LLONG_MIN;
    return static_cast<long long>(value);
}

std::string WithDotDecimalPoint(std::string text) {
    const char* point = std::localeconv()->decimal_point;
    if (!point || std::strcmp(point, ".") == 0)
        return text;
    // The locale's decimal point can be longer than one byte, so its whole length is replaced:
    // "2,50" becomes "2.50" where the point is a comma.
    const std::size_t length = std::strlen(point);
    for (std::size_t at = text.find(point); at != std::string::npos; at = text.find(point, at + 1))
        text.replace(at, length, ".");
    return text;
}

std::string Trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

bool SameLetters(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

VelDlgNumberField::VelDlgNumberField(double min, double max, double step)
    : Min(min), Max(max), Step(step) {}

double VelDlgNumberField::Clamp(double value) const {
    if (std::isnan(value))
        return value;
    // Ordering the bounds first makes a swapped range work: with Min 10 and Max 0, 12 clamps to
    // 10.
    const double low = std::min(Min, Max);
    const double high = std::max(Min, Max);
    return std::min(std::max(value, low), high);
}

std::string VelDlgNumberField::FormatNumber(const VelString& format, double value) {
    const std::string& text = format.Str();
    const Conversion conversion = FindConversion(text);
    if (!conversion.Valid)
        return WithDotDecimalPoint(Print("%g", value));
    if (std::strchr("di", conversion.Kind)) {
        // The value is passed as long long, so "ll" goes in just before the letter: "%5d" has End
        // 3 and becomes "%5lld".
        const std::string integral =
            text.substr(0, conversion.End - 1) + "ll" + text.substr(conversion.End - 1);
        return Print(integral, Truncated(value));
    }
    if (std::strchr("ouxX", conversion.Kind)) {
        const std::string integral =
            text.substr(0, conversion.End - 1) + "ll" + text.substr(conversion.End - 1);
        // A negative value wraps modulo 2^64 here, so -1 with "%x" prints sixteen f digits.
        return Print(integral, static_cast<unsigned long long>(Truncated(value)));
    }
    return WithDotDecimalPoint(Print(text, value));
}

std::string VelDlgNumberField::GetDisplayedText(VelDlgUnit unit) const {
    // With "%g" and millimetres, 0.5 is written as 0.5 * 1000 = "500", and the symbol makes it
    // "500 mm".
    std::string text = FormatNumber(Format, Value * VelDlgUnitFactor(unit));
    const char* symbol = VelDlgUnitSymbol(unit);
    if (*symbol)
        text += std::string(" ") + symbol;
    return text;
}

bool VelDlgNumberField::ParseTypedText(const std::string& text, VelDlgUnit unit, double& value,
                                       std::string& problem) const {
    const std::string typed = Trimmed(text);
    const char* first = typed.c_str();
    const char* last = first + typed.size();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over.
    if (first != last && *first == '+')
        ++first;
    double number = 0.0;
    const std::from_chars_result read = std::from_chars(first, last, number);
    // from_chars can read "nan" successfully, hence the separate test. On failure `value` is left
    // untouched.
    if (read.ec != std::errc() || std::isnan(number)) {
        problem = "\"" + text + "\" is not a number";
        return false;
    }
    const std::string rest = Trimmed(std::string(read.ptr, last));
    const std::string symbol = VelDlgUnitSymbol(unit);
    // Only the symbol of the field's own unit may follow; other units are not converted. In a
    // millimetre field "5 mm" and "5MM" pass and "5 cm" fails.
    if (!rest.empty() && (symbol.empty() || !SameLetters(rest, symbol))) {
        problem =
            "\"" + text + "\" is not a number" + (symbol.empty() ? std::string() : " of " + symbol);
        return false;
    }
    // Undoes the scaling of GetDisplayedText: "25 mm" gives 25 / 1000 = 0.025.
    value = number / VelDlgUnitFactor(unit);
    return true;
}

void VelDlgNumberField::Describe(VelDlgProperties& properties, VelDlgUnit unit) const {
    // The value, range and step are listed in the base unit; only the text entry is in the display
    // unit.
    properties.Add("value", VelDlgValue::MakeReal(Value));
    properties.Add("min", VelDlgValue::MakeReal(Min));
    properties.Add("max", VelDlgValue::MakeReal(Max));
    properties.Add("step", VelDlgValue::MakeReal(Step));
    properties.Add("format", VelDlgValue::MakeText(Format));
    properties.Add("visibleTextWidth", VelDlgValue::MakeInteger(VisibleTextWidth),
                   VisibleTextWidth == 0);
    properties.Add("text", VelDlgValue::MakeText(GetDisplayedText(unit)));
}
