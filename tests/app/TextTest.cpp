// Script numbers and the texts of messages: what the scripts accept as a number, and how any
// bytes are shown on one line.
#include "app/script/VelRmaText.h"
#include "tests/system/CaseTable.h"

#include <clocale>
#include <cmath>
#include <string>

namespace {

// `Value` counts only when `Read` is true. Refused rows carry 0 as filler, because the test then
// expects its own starting value instead.
struct NumberRow {
    const char* Label;
    std::string Text;
    bool Read;
    double Value;
};
VEL_PRINT_CASE_AS_LABEL(NumberRow)

class ScriptNumbers : public ::testing::TestWithParam<NumberRow> {};

TEST_P(ScriptNumbers, AreDecimalWhateverTheLocale) {
    const NumberRow& row = GetParam();
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // setlocale returns null for a locale the machine lacks, so that pass is skipped. The
        // German one writes a decimal comma: a reader that followed the locale would stop at the
        // point of "0.25" and take "1,5".
        if (!std::setlocale(LC_ALL, locale))
            continue;
        // A starting value no row reads as, so a refused text that still wrote to `value` shows
        // up.
        double value = -123.0;
        EXPECT_EQ(row.Read, VelRmaReadNumber(row.Text, value)) << locale;
        EXPECT_EQ(row.Read ? row.Value : -123.0, value) << locale;
        // -0.0 and 0.0 compare equal, so the sign is checked apart: "-1e-400" has to give -0.0.
        EXPECT_EQ(std::signbit(row.Read ? row.Value : -123.0), std::signbit(value)) << locale;
    }
    // The locale belongs to the whole process and would carry over into later tests.
    std::setlocale(LC_ALL, "C");
}

// Numbers too small for a double are read as zero (400 zeros and a 1 make 1e-401), while those too
// large, such as 1e400, are refused.
INSTANTIATE_TEST_SUITE_P(
    Script, ScriptNumbers,
    ::testing::Values(
        NumberRow{"Integer", "42", true, 42.0}, NumberRow{"Fraction", "0.25", true, 0.25},
        NumberRow{"LeadingPoint", "-.5", true, -0.5}, NumberRow{"TrailingPoint", "5.", true, 5.0},
        NumberRow{"PlusSign", "+2e3", true, 2000.0}, NumberRow{"Exponent", "1E-3", true, 0.001},
        NumberRow{"TooSmallIsZero", "-1e-400", true, -0.0},
        NumberRow{"ManyZerosAfterThePoint", "0." + std::string(400, '0') + "1", true, 0.0},
        NumberRow{"Hexadecimal", "0x10", false, 0},
        NumberRow{"HexadecimalFloat", "0x1p3", false, 0}, NumberRow{"Infinity", "inf", false, 0},
        NumberRow{"NotANumber", "nan", false, 0}, NumberRow{"TooLarge", "1e400", false, 0},
        NumberRow{"Comma", "1,5", false, 0}, NumberRow{"LeadingBlank", " 1", false, 0},
        NumberRow{"TrailingText", "1abc", false, 0},
        NumberRow{"ExponentWithoutDigits", "1e", false, 0}, NumberRow{"SignOnly", "-", false, 0},
        NumberRow{"PointOnly", ".", false, 0}, NumberRow{"Empty", "", false, 0}),
    CaseLabel());

// `Text` is a std::string so that a row can hold a zero byte; the expected texts have it escaped
// and need no length.
struct TextRow {
    const char* Label;
    std::string Text;
    const char* Shown;
    const char* Quoted;
};
VEL_PRINT_CASE_AS_LABEL(TextRow)

class ShownTexts : public ::testing::TestWithParam<TextRow> {};

TEST_P(ShownTexts, AreOneLineOfUtf8) {
    EXPECT_EQ(GetParam().Shown, VelRmaShownText(GetParam().Text));
    EXPECT_EQ(GetParam().Quoted, VelRmaQuotedText(GetParam().Text));
}

// Each byte of an invalid sequence is escaped by itself: C0 AF is an overlong '/', ED A0 80 the
// surrogate U+D800, F4 90 80 80 is U+110000, one past the last code point. The literal after \xFF
// is split because 'b' would be read as another hex digit. Only the quoted form escapes quotes and
// backslashes.
INSTANTIATE_TEST_SUITE_P(
    Messages, ShownTexts,
    ::testing::Values(
        TextRow{"Plain", "Oak table", "Oak table", "\"Oak table\""},
        TextRow{"Utf8IsKept", "Eiche \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB3",
                "Eiche \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB3",
                "\"Eiche \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB3\""},
        TextRow{"StrayByte",
                "a\xFF"
                "b",
                "a\\xFFb", "\"a\\xFFb\""},
        TextRow{"Overlong", "\xC0\xAF", "\\xC0\\xAF", "\"\\xC0\\xAF\""},
        TextRow{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\"\\xED\\xA0\\x80\""},
        TextRow{"CutShort", "\xE2\x82", "\\xE2\\x82", "\"\\xE2\\x82\""},
        TextRow{"BeyondUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80",
                "\"\\xF4\\x90\\x80\\x80\""},
        TextRow{"LineBreaks", "Two\nLines\r\tend", "Two\\nLines\\r\\tend",
                "\"Two\\nLines\\r\\tend\""},
        TextRow{"Nul", std::string("a\0b", 3), "a\\x00b", "\"a\\x00b\""},
        TextRow{"Delete", "\x7F", "\\x7F", "\"\\x7F\""},
        TextRow{"QuotesAndBackslashes", "say \"\\\"", "say \"\\\"", "\"say \\\"\\\\\\\"\""}),
    CaseLabel());

TEST(ValueTexts, ShowEveryKindOfValue) {
    const nlohmann::json value =
        nlohmann::json::parse(R"([1, -2, 0.5, true, null, "t", {"k": [ ]}])");
    EXPECT_EQ("[1, -2, 0.5, true, null, \"t\", {\"k\": []}]", VelRmaValueText(value));
    // Built directly, since the JSON parser would refuse a string with this byte.
    EXPECT_EQ("\"\\xFF\"", VelRmaValueText(nlohmann::json(std::string("\xFF"))));
}

TEST(ValueTexts, DoNotRecurse) {
    // Deep enough to exhaust the stack of a recursive writer, even under the sanitizers.
    const std::size_t depth = 200000;
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_EQ(depth, VelRmaJsonDepth(text));
    nlohmann::json value = nlohmann::json::array();
    nlohmann::json* inner = &value;
    // Starts at 1 because `value` is already the outermost level. Each array gets just one
    // element, so `inner` stays valid.
    for (std::size_t i = 1; i < depth; ++i)
        inner = &inner->emplace_back(nlohmann::json::array());
    EXPECT_EQ(text, VelRmaValueText(value));
}

TEST(ValueTexts, DepthIgnoresBracketsInStrings) {
    EXPECT_EQ(0u, VelRmaJsonDepth("\"[[[\""));
    // The text is ["\"[["]: the escaped quote does not end the string, so only the outer bracket
    // counts.
    EXPECT_EQ(1u, VelRmaJsonDepth("[\"\\\"[[\"]"));
    EXPECT_EQ(2u, VelRmaJsonDepth("{\"a\": [1]}"));
}

} // namespace
