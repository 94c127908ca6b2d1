/*
 * Builds tagged values through the Make functions and renders them as text. ValueKind decides
 * which member is meaningful: Boolean, Integer and Flags share Integral, while the other kinds
 * have members of their own. ToText switches on that tag and calls itself for the items of lists
 * and the fields of records, so nested values come out in one string.
 */
#include "host/dialog/VelDlgValue.h"

#include "host/system/VelString.h"
#include "host/system/VelUnicodeString.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>

VelDlgValue VelDlgValue::MakeBoolean(bool value) {
    VelDlgValue made;
    made.ValueKind = Boolean;
    made.Integral = value ? 1 : 0;
    return made;
}

VelDlgValue VelDlgValue::MakeInteger(long long value) {
    VelDlgValue made;
    made.ValueKind = Integer;
    made.Integral = value;
    return made;
}

// An unset optional gives a default-constructed value, which keeps "never set" apart from a stored
// 0.
VelDlgValue VelDlgValue::MakeOptionalInteger(const std::optional<int>& value) {
    if (!value)
        return VelDlgValue();
    return MakeInteger(*value);
}

VelDlgValue VelDlgValue::MakeFlags(unsigned long long value) {
    VelDlgValue made;
    made.ValueKind = Flags;
    // The bits are kept in the signed member; ToText casts them back to unsigned before printing,
    // so a set top bit does not show as a minus sign.
    made.Integral = static_cast<long long>(value);
    return made;
}

VelDlgValue VelDlgValue::MakeReal(double value) {
    VelDlgValue made;
    made.ValueKind = Real;
    made.RealNumber = value;
    return made;
}

VelDlgValue VelDlgValue::MakeText(const std::string& text) {
    VelDlgValue made;
    made.ValueKind = Text;
    made.Characters = text;
    return made;
}

VelDlgValue VelDlgValue::MakeText(const VelString& text) {
    // A null text gives a default-constructed value instead of a Text one, so it is not confused
    // with an empty text.
    if (text.IsNull())
        return VelDlgValue();
    return MakeText(text.Str());
}

VelDlgValue VelDlgValue::MakeText(const VelUnicodeString& text) {
    if (text.IsNull())
        return VelDlgValue();
    return MakeText(text.ConvertToUTF8());
}

// Taken by value and then moved: a caller passing a named vector keeps its own, and a temporary is
// not copied.
VelDlgValue VelDlgValue::MakeList(std::vector<VelDlgValue> items) {
    VelDlgValue made;
    made.ValueKind = List;
    made.Items = std::move(items);
    return made;
}

VelDlgValue VelDlgValue::MakeRecord(std::vector<Field> fields) {
    VelDlgValue made;
    made.ValueKind = Record;
    made.Fields = std::move(fields);
    return made;
}

std::string VelDlgValue::FormatReal(double value) {
    // Handled apart so that the spelling is fixed and a NaN's sign bit does not show.
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The shortest digits that read back the same, laid out as %g does, whatever the locale.
    char buffer[64];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    // to_chars writes no terminator, so the end comes from written.ptr. 64 bytes are ample: the
    // shortest form of a double needs about 24 characters.
    return std::string(buffer, written.ptr);
}

std::string VelDlgValue::Quote(const std::string& text) {
    // Quotes and escapes as JSON does, leaving non-ASCII characters as they are. Invalid UTF-8 is
    // replaced; with the library's default strict handler dump would throw.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string VelDlgValue::ToText() const {
    switch (ValueKind) {
    case Null:
        return "null";
    case Boolean:
        return Integral ? "true" : "false";
    case Integer:
        return std::to_string(Integral);
    case Flags: {
        // Room for "0x", at most 16 hex digits and the terminator, 19 bytes in all.
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(Integral));
        return buffer;
    }
    case Real:
        return FormatReal(RealNumber);
    case Text:
        return Quote(Characters);
    case List: {
        // Items are joined with a comma and a blank: the integers 1 and 2 give "[1, 2]".
        std::string text = "[";
        for (std::size_t i = 0; i < Items.size(); ++i)
            text += (i ? ", " : "") + Items[i].ToText();
        return text + "]";
    }
    case Record: {
        // Field names are written bare and only text values are quoted, as in {a=1, b="x"}, so
        // this is not JSON.
        std::string text = "{";
        for (std::size_t i = 0; i < Fields.size(); ++i)
            text += (i ? ", " : "") + Fields[i].first + "=" + Fields[i].second.ToText();
        return text + "}";
    }
    }
    // Reached only if ValueKind matches none of the cases above.
    return "null";
}
