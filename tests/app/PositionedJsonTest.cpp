// The places that the position-tracking parse gives values, keys and errors.
#include "app/scene/VelPositionedJson.h"
#include "tests/support/TestObjects.h"
#include "tests/system/CaseTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// No model object is involved; the ledger checks it stays so.
using PositionedJson = LedgerTest;

// Joins line and column as "LINE:COLUMN", both counted from 1, so that a failed comparison prints
// the two places in readable form.
std::string PlaceText(const VelPositionedJson& json, std::size_t offset) {
    const VelPositionedJson::Place place = json.PlaceOf(offset);
    return std::to_string(place.Line) + ":" + std::to_string(place.Column);
}

} // namespace

TEST_F(PositionedJson, ValuesAndKeysHaveTheirPlaces) {
    const std::string text = "{\n"
                             "  \"a\": [1, 22 , -3.5e1],\n"
                             "  \"b\" : {\"c\":true,\"d\":null},\n"
                             "\t\"e\": \"x\\\"y\", \"f\": {}, \"g\": [[]],\n"
                             "  \"h/~\": 7}";
    VelPositionedJson json;
    ASSERT_TRUE(json.Parse(text)) << json.Error();
    struct Expected {
        const char* Pointer;
        const char* Value;
        const char* Key;
    };
    const Expected expected[] = {
        {"", "1:1", "1:1"},        {"/a", "2:8", "2:3"},     {"/a/0", "2:9", "2:9"},
        {"/a/1", "2:12", "2:12"},  {"/a/2", "2:17", "2:17"}, {"/b", "3:9", "3:3"},
        {"/b/c", "3:14", "3:10"},  {"/b/d", "3:23", "3:19"}, {"/e", "4:7", "4:2"},
        {"/f", "4:20", "4:15"},    {"/g", "4:29", "4:24"},   {"/g/0", "4:30", "4:30"},
        {"/h~1~0", "5:10", "5:3"},
    };
    for (const Expected& row : expected) {
        SCOPED_TRACE(row.Pointer);
        EXPECT_EQ(row.Value, PlaceText(json, json.ValueOffset(row.Pointer)));
        EXPECT_EQ(row.Key, PlaceText(json, json.KeyOffset(row.Pointer)));
    }
    EXPECT_EQ("x\"y", json.Root()["e"].get<std::string>());
    // Keys keep the order of the text.
    EXPECT_EQ("a", json.Root().begin().key());
    // A pointer to nothing recorded falls back to the closest enclosing value.
    EXPECT_EQ("2:8", PlaceText(json, json.ValueOffset("/a/9")));
}

TEST_F(PositionedJson, ColumnsCountCharactersAfterAByteOrderMark) {
    VelPositionedJson json;
    ASSERT_TRUE(json.Parse("\xEF\xBB\xBF{\"n\": \"\xC3\xA9\xE2\x82\xAC\", \"m\": 1}"));
    // The mark is a character of line 1; "é€" are two characters of four bytes.
    EXPECT_EQ("1:2", PlaceText(json, json.ValueOffset("")));
    EXPECT_EQ("1:8", PlaceText(json, json.ValueOffset("/n")));
    // The two non-ASCII characters take columns 9 and 10 although they fill five bytes, so "m" has
    // its value at column 19. Counting bytes would give 24.
    EXPECT_EQ("1:19", PlaceText(json, json.ValueOffset("/m")));
}

TEST_F(PositionedJson, AScalarAloneIsARoot) {
    VelPositionedJson json;
    ASSERT_TRUE(json.Parse("  \n  42  "));
    EXPECT_EQ(42, json.Root().get<int>());
    EXPECT_EQ("2:3", PlaceText(json, json.ValueOffset("")));
}

namespace {

struct BadJson {
    const char* Label;
    std::string Text;
    const char* Place;
    const char* Words;
};
VEL_PRINT_CASE_AS_LABEL(BadJson)

class PositionedJsonErrors : public LedgerTest, public ::testing::WithParamInterface<BadJson> {};

// A depth of 2 gives "[[]]": the brackets balance, so depth is the one thing that can be wrong
// with the text.
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace

TEST_P(PositionedJsonErrors, SayWhereAndWhat) {
    const BadJson& row = GetParam();
    VelPositionedJson json;
    ASSERT_FALSE(json.Parse(row.Text));
    EXPECT_EQ(row.Place, PlaceText(json, json.ErrorOffset()));
    EXPECT_NE(std::string::npos, json.Error().find(row.Words)) << json.Error();
    // The JSON library starts its own exception texts with this tag; the message must not pass it
    // on.
    EXPECT_EQ(std::string::npos, json.Error().find("json.exception")) << json.Error();
    // A failed parse must not leave the part read so far behind.
    EXPECT_TRUE(json.Root().is_null());
}

// Places follow the character at which parsing stops: "flase" fails at its second letter, 1:9, and
// 1e999 at its last digit, 1:6. The 513th opening bracket is the first one too deep, hence 1:513.
INSTANTIATE_TEST_SUITE_P(
    PositionedJson, PositionedJsonErrors,
    ::testing::Values(BadJson{"EndOfInput", "{\"a\": [1,\n", "2:1", "unexpected end of input"},
                      BadJson{"TrailingComma", "{\n  \"a\": 1,\n}", "3:1", "unexpected '}'"},
                      BadJson{"BadLiteral", "[true, flase]", "1:9", "invalid literal"},
                      BadJson{"MissingComma", "[1 2]", "1:4", "unexpected number literal"},
                      BadJson{"TextAfterTheValue", "{} x", "1:4", "invalid literal"},
                      BadJson{"Comment", "{} // no", "1:4", "invalid literal"},
                      BadJson{"NumberTooLarge", "[1e999]", "1:6", "number overflow"},
                      BadJson{"BadUtf8", "[\"\xFF\"]", "1:3", "ill-formed UTF-8"},
                      BadJson{"DuplicateKey", "{\"a\": 1,\n \"a\": 2}", "2:2", "duplicate key 'a'"},
                      BadJson{"Empty", "", "1:1", "unexpected end of input"},
                      BadJson{"TooDeep", Nested(VelPositionedJson::MaxDepth + 1), "1:513",
                              "nest deeper than 512"}),
    CaseLabel());

TEST_F(PositionedJson, NestingUpToTheLimitIsAccepted) {
    VelPositionedJson json;
    // Together with the "TooDeep" case this pins the limit from both sides: 512 levels pass, 513
    // fail.
    EXPECT_TRUE(json.Parse(Nested(VelPositionedJson::MaxDepth))) << json.Error();
}
