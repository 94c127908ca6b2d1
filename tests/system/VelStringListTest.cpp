// The behaviour of the system strings and lists that the catalogs and the module rely on.
#include "host/system/VelList.h"
#include "host/system/VelString.h"
#include "host/system/VelUnicodeString.h"
#include "tests/system/CaseTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// Checks the narrow string, the Unicode string and the list against fixed expectations. The string
// tests are table driven: a row pairs a callable that builds a value with the text and null state
// expected of it, and one parameterized body runs per row. Null and empty strings share the same
// text and compare equal, so only IsNull tells them apart, and many rows exist to pin which
// operations set, keep or clear that state. The list tests cover one-based positions and the
// exception raised outside the valid range.
struct NarrowCase {
    const char* Label;
    std::function<VelString()> Make;
    const char* Text;
    bool Null;
};

VEL_PRINT_CASE_AS_LABEL(NarrowCase)

class VelStringTest : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(VelStringTest, TextAndNullState) {
    const VelString value = GetParam().Make();
    EXPECT_EQ(value.Str(), GetParam().Text);
    // EXPECT_STREQ treats a null pointer and "" as different, so a null string must still hand out
    // a readable, terminated buffer here.
    EXPECT_STREQ(value.CastToCharPtr(), GetParam().Text);
    EXPECT_EQ(value.IsNull(), GetParam().Null);
    // Emptiness is derived from the expected text, so null rows must report empty as well.
    EXPECT_EQ(value.IsEmpty(), GetParam().Text[0] == '\0');
}

// Rows hold callables rather than finished strings, so each value is built inside the running test
// and not during static initialization.
const NarrowCase NarrowCases[] = {
    {"FromNullPointer", [] { return VelString(nullptr); }, "", true},
    {"FromEmpty", [] { return VelString(""); }, "", false},
    {"Default", [] { return VelString(); }, "", false},
    {"FromNullWithLength", [] { return VelString(nullptr, 3); }, "", true},
    {"Prefix", [] { return VelString("abcdef", 3); }, "abc", false},
    {"AssignNull",
     [] {
         // Starting from a non-null value means the null state can only come from the assignment.
         VelString s("x");
         s = static_cast<const char*>(nullptr);
         return s;
     },
     "", true},
    {"AppendEmptyToNull",
     [] {
         VelString s(nullptr);
         // Appending no characters leaves the text as "" but still turns IsNull from true to
         // false.
         s += "";
         return s;
     },
     "", false},
    {"AppendNullPointer",
     [] {
         VelString s(nullptr);
         // A null pointer appended also ends the null state, whereas assigning one sets it.
         s += static_cast<const char*>(nullptr);
         return s;
     },
     "", false},
    {"AppendNegative",
     [] {
         VelString s("roughness.Enum");
         s += -1;
         return s;
     },
     "roughness.Enum-1", false},
    {"AppendZero",
     [] {
         VelString s("e");
         // A literal 0 is also a null pointer constant; the expected "e0" shows that the integer
         // overload is taken and writes a digit.
         s += 0;
         return s;
     },
     "e0", false},
    {"AppendIntMin",
     [] {
         VelString s;
         // INT_MIN has no positive counterpart in int, so a conversion that negated the number
         // first would overflow.
         s += INT_MIN;
         return s;
     },
     "-2147483648", false},
    {"AppendToNull",
     [] {
         VelString s(nullptr);
         s += 12;
         return s;
     },
     "12", false},
    {"LowerAscii",
     [] {
         VelString s("CM");
         s.ToLower();
         return s;
     },
     "cm", false},
    {"LowerKeepsUtf8",
     [] {
         // Multi-byte UTF-8 sequences surround one ASCII letter. Only M becomes m; changing any of
         // the high bytes would alter or break the encoded characters.
         VelString s("\xc3\x89M\xc2\xb5");
         s.ToLower();
         return s;
     },
     "\xc3\x89m\xc2\xb5", false},
    {"LowerKeepsNull",
     [] {
         VelString s(nullptr);
         // Unlike an append, lowering keeps a null string null.
         s.ToLower();
         return s;
     },
     "", true},
    {"ConcatNulls", [] { return VelString(nullptr) + VelString(nullptr); }, "", false},
};

// The last argument supplies the test name suffixes, which GoogleTest requires to be unique within
// the suite and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(System, VelStringTest, ::testing::ValuesIn(NarrowCases), CaseLabel());

TEST(VelStringCompareTest, NullReadsAsEmpty) {
    // A typed pointer makes the comparisons below use const char* rather than nullptr_t.
    const char* const null = nullptr;
    struct Case {
        VelString Left;
        const char* Right;
        bool Equal;
    } cases[] = {
        {VelString(nullptr), null, true}, {VelString(""), null, true},
        {VelString(nullptr), "", true},   {VelString("x"), null, false},
        {VelString("cm"), "cm", true},    {VelString("cm"), "CM", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Left == c.Right, c.Equal)
            << c.Left.Str() << " vs " << (c.Right ? c.Right : "null");
        EXPECT_EQ(c.Left != c.Right, !c.Equal);
        // Wrapping the right side repeats the check between two string objects, where a null
        // pointer becomes a null string and must give the same answer.
        EXPECT_EQ(c.Left == VelString(c.Right), c.Equal);
    }
}

struct UnicodeCase {
    const char* Label;
    std::function<VelUnicodeString()> Make;
    const char* Text;
    bool Null;
    int Chars;
};

VEL_PRINT_CASE_AS_LABEL(UnicodeCase)

class VelUnicodeStringTest : public ::testing::TestWithParam<UnicodeCase> {};

TEST_P(VelUnicodeStringTest, TextAndNullState) {
    const VelUnicodeString value = GetParam().Make();
    EXPECT_EQ(value.ConvertToUTF8(), GetParam().Text);
    EXPECT_EQ(value.IsNull(), GetParam().Null);
    // The length counts characters, not bytes: the Utf8Length row has seven ASCII letters, a
    // two-byte character, a space and a three-byte character, giving 10 from 13 bytes.
    EXPECT_EQ(value.GetLengthInChar(), GetParam().Chars);
    // For null rows the right side is "", so equality has to ignore the null state.
    EXPECT_TRUE(value == GetParam().Text);
}

const UnicodeCase UnicodeCases[] = {
    {"FromNullPointer", [] { return VelUnicodeString(nullptr); }, "", true, 0},
    {"FromEmpty", [] { return VelUnicodeString(""); }, "", false, 0},
    {"FromNullNarrow", [] { return VelUnicodeString(VelString(nullptr)); }, "", true, 0},
    {"FromEmptyNarrow", [] { return VelUnicodeString(VelString("")); }, "", false, 0},
    {"BuildFromNull",
     [] {
         VelUnicodeString s("x");
         s.BuildFromUTF8(nullptr);
         return s;
     },
     "", true, 0},
    {"AppendToNull",
     [] {
         VelUnicodeString s(nullptr);
         s += VelUnicodeString("");
         return s;
     },
     "", false, 0},
    {"Utf8Length", [] { return VelUnicodeString("Rugosit\xc3\xa9 \xe2\x82\xac"); },
     "Rugosit\xc3\xa9 \xe2\x82\xac", false, 10},
};

INSTANTIATE_TEST_SUITE_P(System, VelUnicodeStringTest, ::testing::ValuesIn(UnicodeCases),
                         CaseLabel());

TEST(VelUnicodeStringCompareTest, NullComparesAsEmpty) {
    const char* const null = nullptr;
    EXPECT_TRUE(VelUnicodeString(nullptr) == null);
    EXPECT_TRUE(VelUnicodeString("") == null);
    EXPECT_FALSE(VelUnicodeString("x") == null);
    EXPECT_TRUE(VelUnicodeString(nullptr) == VelUnicodeString(""));
}

TEST(VelListTest, PositionsStartAtOne) {
    VelListValVelString list;
    list.Append("a");
    list.Append("b");
    list.InsertAt(1, "first");
    // With three elements, position 4 is Size() + 1, the highest insert position, and acts as an
    // append.
    list.InsertAt(4, "last");
    ASSERT_EQ(list.Size(), 4);
    EXPECT_EQ(list[1], "first");
    EXPECT_EQ(list[2], "a");
    EXPECT_EQ(list[4], "last");
    EXPECT_EQ(list.Locate("a"), 2);
    EXPECT_EQ(list.Locate("first"), 1);
    // Positions begin at 1, which leaves 0 free to mean not found.
    EXPECT_EQ(list.Locate("none"), 0);
    // Removal moves later elements down by one, so "a" goes from position 2 to 1.
    list.RemovePosition(1);
    EXPECT_EQ(list[1], "a");
    EXPECT_EQ(list.Size(), 3);
}

TEST(VelListTest, OutOfRangeRaisesAndChangesNothing) {
    struct Case {
        const char* Label;
        std::function<void(VelListValVelString&)> Act;
    } cases[] = {
        {"ReadZero", [](VelListValVelString& l) { (void)l[0]; }},
        {"ReadPastEnd", [](VelListValVelString& l) { (void)l[3]; }},
        {"ReadNegative", [](VelListValVelString& l) { (void)l[-1]; }},
        {"ConstRead",
         [](VelListValVelString& l) { (void)static_cast<const VelListValVelString&>(l)[3]; }},
        {"InsertZero", [](VelListValVelString& l) { l.InsertAt(0, "x"); }},
        {"InsertTwoPastEnd", [](VelListValVelString& l) { l.InsertAt(4, "x"); }},
        {"RemoveZero", [](VelListValVelString& l) { l.RemovePosition(0); }},
        {"RemovePastEnd", [](VelListValVelString& l) { l.RemovePosition(3); }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh list of two, so reads and removals accept 1..2 and inserts 1..3;
        // the cases probe just outside those limits.
        VelListValVelString list;
        list.Append("a");
        list.Append("b");
        EXPECT_THROW(c.Act(list), VelListIndexError) << c.Label;
        EXPECT_EQ(list.Size(), 2) << c.Label;
    }

    VelListValVelUnicodeString empty;
    EXPECT_THROW((void)empty[1], VelListIndexError);
    try {
        (void)empty[1];
    } catch (const VelListIndexError& error) {
        // The message prints the valid range as 1..Size(), which reads 1..0 for an empty list.
        EXPECT_STREQ(error.what(), "list index 1 is outside 1..0");
    }
}

} // namespace
