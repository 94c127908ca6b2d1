// One catalog file read as the store reads it (and as velrma lint checks it): the values in the
// order they are written, with their place, whether they were strings, and their rendered text;
// a broken file refused whole with the place of its first problem.
#include "host/system/VelCatalogFile.h"

#include "tests/system/CatalogFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <tuple>
#include <vector>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using CatalogFileTest = CatalogFixture;

using Read = std::tuple<std::string, std::string, bool, int, int>;

// Turns the values into tuples, which compare as a whole, so one EXPECT_EQ checks key, text, kind,
// line and column together with the order of the values.
std::vector<Read> ReadValues(const VelCatalogFileContents& contents) {
    std::vector<Read> values;
    for (const VelCatalogFileValue& value : contents.Values)
        values.emplace_back(value.Key, value.Text, value.IsString, value.Line, value.Column);
    return values;
}

// Line and column count from 1 and point at the value, not at its key: in the Widget line the
// opening quote is the tenth character. Keys carry the name of their table, so Min under
// [roughness] is read as roughness.Min.
TEST_F(CatalogFileTest, ValuesComeInTheOrderWrittenWithTheirPlaceAndKind) {
    const std::string path = Write("C.resources.toml", "z = 0.1\n"
                                                       "[roughness]\n"
                                                       "Widget = \"slider\"\n"
                                                       "Min = 0\n"
                                                       "a.b = true\n"
                                                       "Max = 1e20\n");
    const VelCatalogFileContents contents = VelReadCatalogFile(path);
    ASSERT_TRUE(contents.Ok) << contents.Error;
    // Floats in their shortest text, not six decimals; numbers and booleans are no strings.
    EXPECT_EQ((std::vector<Read>{{"z", "0.1", false, 1, 5},
                                 {"roughness.Widget", "slider", true, 3, 10},
                                 {"roughness.Min", "0", false, 4, 7},
                                 {"roughness.a.b", "true", false, 5, 7},
                                 {"roughness.Max", "1e+20", false, 6, 7}}),
              ReadValues(contents));
}

TEST_F(CatalogFileTest, ABrokenFileIsRefusedWholeAtItsFirstProblem) {
    struct Case {
        const char* Content;
        // The text expected straight after the path. A case that gives only ":4:" fixes the line
        // and leaves the column open.
        const char* Where;
        const char* What;
    } cases[] = {
        {"a = \"x\"\nb = [1]\nc = 1979-05-27\n", ":2:5: ", "an array is not a catalog value"},
        {"a = 1\n[t]\nb = 2\n[t]\n", ":4:", ""},
        {"a = \"unterminated\n", ":1:", ""},
        {"k = 1\nk = 2\n", ":2:", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Content);
        const std::string path = Write("C.messages.toml", c.Content);
        const VelCatalogFileContents contents = VelReadCatalogFile(path);
        EXPECT_FALSE(contents.Ok);
        EXPECT_TRUE(contents.Values.empty());
        EXPECT_THAT(contents.Error, StartsWith(path + c.Where));
        EXPECT_THAT(contents.Error, HasSubstr(c.What));
    }
}

TEST_F(CatalogFileTest, NestingBeyondTheLimitIsRefusedBeforeParsing) {
    std::string key = "k";
    for (int i = 0; i < 100000; ++i)
        key += ".k";
    const std::string path = Write("C.messages.toml", key + " = 1\n");
    const VelCatalogFileContents contents = VelReadCatalogFile(path);
    EXPECT_FALSE(contents.Ok);
    EXPECT_THAT(contents.Error, StartsWith(path + ":1:"));
}

TEST_F(CatalogFileTest, AFileThatCannotBeOpenedSaysSo) {
    // Write creates the file x and its folder; the suffix then names a sibling that does not
    // exist, so only the file itself is missing.
    const VelCatalogFileContents contents = VelReadCatalogFile(Write("x", "") + ".missing");
    EXPECT_FALSE(contents.Ok);
    EXPECT_THAT(contents.Error, HasSubstr("the file cannot be opened"));
}

} // namespace
