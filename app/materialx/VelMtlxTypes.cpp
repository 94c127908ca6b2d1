/*
 * Converts between MaterialX attribute texts and the model's parameter values, by way of a small
 * descriptor of each type. VelMtlxTypeOf builds that descriptor from the tables below, and the
 * read, write and compare functions then branch on it in the same order: boolean and integer by
 * name, then anything with Components above 0 as a list of floats, then text. They must keep
 * agreeing on which field of the value a type uses. List splitting and number parsing are separate
 * helpers, so the spacing of an existing text can be taken over by a newly written one.
 */
#include "app/materialx/VelMtlxTypes.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

struct Mapping {
    const char* Name;
    VelRmaParameterKind Kind;
    // Kept beside the kind where the model must tell the type from another of the same kind.
    const char* Qualifier;
    int Components;
};

// A type with 0 components is not read as a list of numbers. "integer" has 1, yet its name is
// tested before Components, because its value lives in the Integer field and not in Numbers.
const Mapping Mappings[] = {
    {"float", VelRmaParameterKind::Scalar, "", 1},
    {"integer", VelRmaParameterKind::Integer, "", 1},
    {"boolean", VelRmaParameterKind::Boolean, "", 0},
    {"color3", VelRmaParameterKind::Color, "", 3},
    {"color4", VelRmaParameterKind::Color, "color4", 4},
    {"vector2", VelRmaParameterKind::Vector, "vector2", 2},
    {"vector3", VelRmaParameterKind::Vector, "", 3},
    {"string", VelRmaParameterKind::String, "", 0},
    {"filename", VelRmaParameterKind::Texture, "", 0},
};

const char* const Closures[] = {
    "BSDF",         "EDF",         "VDF",     "surfaceshader", "displacementshader",
    "volumeshader", "lightshader", "material"};

std::string Trim(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\n' ||
                           text[begin] == '\r'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' ||
                           text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

// Indexes the table directly, so count must be from 0 to 4. VelMtlxReadValue calls it only with
// Components above 0, which the mappings keep at 4 or less.
const char* CountWord(int count) {
    static const char* const words[] = {"", "one number", "two numbers", "three numbers",
                                        "four numbers"};
    return words[count];
}

} // namespace

VelMtlxType VelMtlxTypeOf(const std::string& name, bool asOutput) {
    VelMtlxType type;
    type.Name = name;
    for (const Mapping& mapping : Mappings)
        if (name == mapping.Name) {
            type.Feeding = VelRmaParameterType(mapping.Kind, mapping.Qualifier).Text();
            type.Components = mapping.Components;
            return type;
        }
    // The void kind qualified by the type's own name, so that a BSDF and an EDF get different
    // feeding types.
    const VelRmaParameterType fed(VelRmaParameterKind::Void, name);
    for (const char* closure : Closures)
        if (name == closure) {
            type.Feeding = fed.Text();
            type.Closure = true;
            return type;
        }
    // The name comes from a document and can be anything. It becomes a feeding type only when the
    // resulting text reads back as a parameter type; otherwise Feeding stays empty.
    if (asOutput && VelRmaParameterType::Read(fed.Text()))
        type.Feeding = fed.Text();
    return type;
}

std::vector<std::string> VelMtlxSplitList(const std::string& text) {
    std::vector<std::string> entries;
    // Only a blank text gives no entries. Empty places between commas are kept, so "a,,b" gives
    // three entries and "a," gives two, and positions in one list still match those in another.
    if (Trim(text).empty())
        return entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        entries.push_back(Trim(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return entries;
}

bool VelMtlxSplitNumbers(const std::string& text, std::vector<std::string>& numbers,
                         std::vector<std::string>* separators,
                         std::pair<std::string, std::string>* around) {
    numbers.clear();
    if (separators)
        separators->clear();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t at = 0;
    std::string between;
    // Whether the gap being read already holds a comma. "1,2 ,3" passes with the separators ","
    // and " ,", while "1,,2" fails at the second comma.
    bool comma = false;
    while (at < text.size()) {
        const char c = text[at];
        if (space(c) || c == ',') {
            if (c == ',') {
                // A comma with no number before it, or a second one in the same gap.
                if (comma || numbers.empty())
                    return false;
                comma = true;
            }
            between += c;
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !space(text[end]) && text[end] != ',')
            ++end;
        // The gap before the first number goes to `around`, not to `separators`, so there is one
        // separator fewer than there are numbers and separators[i - 1] stands before number i.
        if (numbers.empty()) {
            if (around)
                around->first = between;
        } else if (separators) {
            separators->push_back(between);
        }
        numbers.push_back(text.substr(at, end - at));
        between.clear();
        comma = false;
        at = end;
    }
    if (comma)
        return false; // a comma after the last number
    if (around)
        around->second = between;
    return true;
}

std::string VelMtlxStyled(const std::string& written, const std::string& style) {
    std::vector<std::string> numbers, separators, styleNumbers, styleSeparators;
    std::pair<std::string, std::string> around;
    if (!VelMtlxSplitNumbers(written, numbers) || numbers.size() < 2 ||
        !VelMtlxSplitNumbers(style, styleNumbers, &styleSeparators, &around) ||
        styleNumbers.size() < 2)
        return written;
    // "0.8, 0.7, 0.6" in the style of "(1 2 3)" without the brackets becomes "0.8 0.7 0.6". With
    // the style "1 2" the counts differ, so its one blank is used for both gaps and the outer
    // spacing is dropped.
    const bool same = styleNumbers.size() == numbers.size();
    std::string text = same ? around.first : std::string();
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += (i ? (same ? styleSeparators[i - 1] : styleSeparators.front()) : std::string()) +
                numbers[i];
    return same ? text + around.second : text;
}

bool VelMtlxParseNumber(const std::string& text, float& value) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return false;
    const char* begin = trimmed.c_str();
    // std::from_chars takes a minus sign but no plus sign, so a plus is skipped by hand.
    if (*begin == '+')
        ++begin;
    double number = 0;
    // Read as a double first, so that the range check compares the number before it is narrowed to
    // a float. `end` must reach the end of the text, which turns down "1.5x". The negated
    // comparison also turns down NaN, for which every comparison is false, and infinity.
    const auto [end, error] = std::from_chars(begin, trimmed.c_str() + trimmed.size(), number);
    if (error != std::errc() || end != trimmed.c_str() + trimmed.size() ||
        !(std::fabs(number) <= FLT_MAX))
        return false;
    value = static_cast<float>(number);
    return true;
}

std::string VelMtlxNumber(float value) {
    char text[32];
    // to_chars writes no terminating null, so the string is cut at the end pointer it returns.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

bool VelMtlxReadValue(const VelMtlxType& type, const std::string& text, VelRmaParameterValue& value,
                      std::string& why) {
    const std::string& name = type.Name;
    if (name == "boolean") {
        const std::string word = Trim(text);
        if (word != "true" && word != "false") {
            why = "must be true or false (boolean)";
            return false;
        }
        value.Boolean = word == "true" ? 1 : 0;
        return true;
    }
    if (name == "integer") {
        const std::string word = Trim(text);
        const char* begin = word.c_str();
        if (*begin == '+')
            ++begin;
        std::int32_t integer = 0;
        // A number beyond 32 bits is reported as an error by from_chars and does not wrap around;
        // "3.0" fails because the parse stops at the point.
        const auto [end, error] = std::from_chars(begin, word.c_str() + word.size(), integer);
        if (word.empty() || error != std::errc() || end != word.c_str() + word.size()) {
            why = "must be a whole number from -2147483648 to 2147483647 (integer)";
            return false;
        }
        value.Integer = integer;
        return true;
    }
    if (type.Components > 0) {
        std::vector<std::string> entries;
        // These defaults fill what the text does not give: a color3 gets alpha 1 and a vector2
        // gets z 0. All four are copied below whatever the type, so nothing of an earlier value
        // remains in Numbers.
        float numbers[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        bool ok = VelMtlxSplitNumbers(text, entries) &&
                  static_cast<int>(entries.size()) == type.Components;
        // The count was checked first, so i stays within the four numbers; the loop stops at the
        // first entry that does not parse.
        for (std::size_t i = 0; ok && i < entries.size(); ++i)
            ok = VelMtlxParseNumber(entries[i], numbers[i]);
        if (!ok) {
            why = std::string("must be ") + CountWord(type.Components) +
                  (type.Components > 1 ? " separated by commas or spaces" : "") +
                  ", finite and within the range of a 32-bit float (" + name + ")";
            return false;
        }
        std::memcpy(value.Numbers, numbers, sizeof numbers);
        return true;
    }
    if (name == "string" || name == "filename")
        value.Text = VelString(text);
    return true;
}

std::string VelMtlxWriteValue(const VelMtlxType& type, const VelRmaParameterValue& value) {
    if (type.Name == "boolean")
        return value.Boolean ? "true" : "false";
    if (type.Name == "integer")
        return std::to_string(value.Integer);
    if (type.Components > 0) {
        std::string text;
        for (int i = 0; i < type.Components; ++i)
            text += (i ? ", " : "") + VelMtlxNumber(value.Numbers[i]);
        return text;
    }
    return value.Text.Str();
}

bool VelMtlxSameValue(const VelMtlxType& type, const VelRmaParameterValue& a,
                      const VelRmaParameterValue& b) {
    if (type.Name == "boolean")
        return a.Boolean == b.Boolean;
    if (type.Name == "integer")
        return a.Integer == b.Integer;
    if (type.Components > 0) {
        // Only the type's own components count: two color3 values that differ in alpha are the
        // same. The comparison is exact, without a tolerance.
        for (int i = 0; i < type.Components; ++i)
            if (a.Numbers[i] != b.Numbers[i])
                return false;
        return true;
    }
    return a.Text == b.Text;
}

VelMtlxUnit VelMtlxUnitOf(const std::string& unit) {
    if (unit == "millimeter")
        return {"mm", 1.0f};
    if (unit == "centimeter")
        return {"cm", 10.0f};
    if (unit == "meter")
        return {"m", 1000.0f};
    if (unit == "kilometer")
        return {"km", 1e6f};
    // One degree in radians, pi / 180, so 90 degrees becomes about 1.5708.
    if (unit == "degree")
        return {"deg", 0.017453292f};
    return {};
}
