// VelDlgValue: one value of a widget's state as the dumps and observers show it: null, a
// boolean, an integer, a set of flags (an integer shown in hexadecimal), a real number, a text,
// a list of values or a record of named values.
#pragma once

#include "host/HostExport.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class VelString;
class VelUnicodeString;

class VEL_HOST_API VelDlgValue {
public:
    enum Kind { Null, Boolean, Integer, Flags, Real, Text, List, Record };
    using Field = std::pair<std::string, VelDlgValue>;

    /// The null value.
    VelDlgValue() = default;

    static VelDlgValue MakeBoolean(bool value);
    static VelDlgValue MakeInteger(long long value);
    /// The integer, or null when there is none.
    static VelDlgValue MakeOptionalInteger(const std::optional<int>& value);
    static VelDlgValue MakeFlags(unsigned long long value);
    static VelDlgValue MakeReal(double value);
    static VelDlgValue MakeText(const std::string& text);
    /// The text of `text`; the null text gives the null value.
    static VelDlgValue MakeText(const VelString& text);
    static VelDlgValue MakeText(const VelUnicodeString& text);
    static VelDlgValue MakeList(std::vector<VelDlgValue> items);
    static VelDlgValue MakeRecord(std::vector<Field> fields);

    Kind GetKind() const { return ValueKind; }
    bool GetBoolean() const { return Integral != 0; }
    long long GetInteger() const { return Integral; }
    unsigned long long GetFlags() const { return static_cast<unsigned long long>(Integral); }
    double GetReal() const { return RealNumber; }
    const std::string& GetText() const { return Characters; }
    const std::vector<VelDlgValue>& GetItems() const { return Items; }
    const std::vector<Field>& GetFields() const { return Fields; }

    /// The value as one line of text: null, true/false, decimal integers, flags as 0x..., reals
    /// in the shortest form that reads back the same (nan, inf, -inf), texts quoted with JSON
    /// escapes, lists as [a, b], records as {key=value, ...}.
    std::string ToText() const;

    /// The shortest decimal form of `value` that reads back as the same double, laid out as %g
    /// lays it out (0.0004, 1e+06), with '.' as decimal point whatever the process locale.
    static std::string FormatReal(double value);
    /// `text` quoted with JSON escapes (invalid UTF-8 bytes become U+FFFD).
    static std::string Quote(const std::string& text);

private:
    Kind ValueKind = Null;
    long long Integral = 0;
    double RealNumber = 0.0;
    std::string Characters;
    std::vector<VelDlgValue> Items;
    std::vector<Field> Fields;
};
