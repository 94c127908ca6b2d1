// VelMsgCatalog::BuildMessage and VelRscCatalog::BuildResource: the same cases run through both,
// against a messages file and a resources file of identical content.
#include "host/system/VelMsgCatalog.h"
#include "host/system/VelRscCatalog.h"

#include "tests/system/CaseTable.h"
#include "tests/system/CatalogFixture.h"

#include <vector>

namespace {

// Count is a bare integer, to show that a number comes back as text, and Empty is present but has
// no characters, to tell it from a missing key. TOML allows a hyphen in a bare key, so Enum-1
// needs no quotes.
const char* const CatalogContent = "Title = \"Shader\"\n"
                                   "Empty = \"\"\n"
                                   "Range = \"{1} to {2}\"\n"
                                   "Count = 3\n"
                                   "[roughness]\n"
                                   "Label = \"Rugosit\xc3\xa9\"\n"
                                   "Enum-1 = \"Low\"\n";

struct BuildCase {
    const char* Label;
    const char* Catalog; // nullptr: the null text
    const char* Key;
    std::vector<const char*> Parameters;
    // Passes nullptr instead of the array. An empty Parameters is not enough for that, because
    // data() of an empty vector need not be null.
    bool NullParameters;
    // Passed to the call as it stands rather than taken from Parameters, so a case can give a
    // count below the array's size, a negative count, or a count with no array behind it.
    int Count;
    const char* Default; // nullptr: the null text
    // Checked by the Resource test only, through the returned int; the Message test sees just the
    // text.
    bool Found;
    const char* Expected; // nullptr: the null text
};

VEL_PRINT_CASE_AS_LABEL(BuildCase)

class BuildTest : public CatalogFixture, public ::testing::WithParamInterface<BuildCase> {
protected:
    // The base SetUp must run first, since it resets the store and creates the folder the files go
    // into. Both files are written before Load, because the store keeps what it has found. A
    // failed assertion here makes gtest skip the test body.
    void SetUp() override {
        CatalogFixture::SetUp();
        UseDir("cat");
        Write("cat/Shader.messages.toml", CatalogContent);
        Write("cat/Shader.resources.toml", CatalogContent);
        ASSERT_TRUE(Store().Load("Shader").Ok) << Store().Load("Shader").Message;
    }
};

TEST_P(BuildTest, Message) {
    const BuildCase& c = GetParam();
    std::vector<VelUnicodeString> parameters(c.Parameters.begin(), c.Parameters.end());
    const VelUnicodeString result = VelMsgCatalog::BuildMessage(
        VelString(c.Catalog), VelString(c.Key), c.NullParameters ? nullptr : parameters.data(),
        c.Count, VelUnicodeString(c.Default));
    // Null and empty are compared apart from the text, since a null result is expected to convert
    // to "" as well. Without this line FoundEmptyIsNotNull and MissingKeyNullDefault would look
    // alike.
    EXPECT_EQ(result.IsNull(), c.Expected == nullptr);
    EXPECT_EQ(result.ConvertToUTF8(), c.Expected ? c.Expected : "");
}

TEST_P(BuildTest, Resource) {
    const BuildCase& c = GetParam();
    std::vector<VelString> parameters(c.Parameters.begin(), c.Parameters.end());
    // Starts with text no case expects, so a call that leaves the output untouched when the key is
    // missing fails the test.
    VelString output("stale");
    const int found = VelRscCatalog::BuildResource(VelString(c.Catalog), VelString(c.Key), output,
                                                   c.NullParameters ? nullptr : parameters.data(),
                                                   c.Count, VelString(c.Default));
    EXPECT_EQ(found != 0, c.Found);
    EXPECT_EQ(output.IsNull(), c.Expected == nullptr);
    EXPECT_EQ(output.Str(), c.Expected ? c.Expected : "");
}

// Placeholders are filled up to Count only: with {"0", "1"} and a count of 1, "{1} to {2}" becomes
// "0 to {2}". A null array or a negative count fills none. The default is returned as written, so
// "{1}" stays "{1}" even with a parameter at hand.
const BuildCase BuildCases[] = {
    {"Found", "Shader", "Title", {}, true, 0, nullptr, true, "Shader"},
    {"FoundEmptyIsNotNull", "Shader", "Empty", {}, true, 0, nullptr, true, ""},
    {"NestedKey", "Shader", "roughness.Label", {}, true, 0, nullptr, true, "Rugosit\xc3\xa9"},
    {"NegativeEnumKey", "Shader", "roughness.Enum-1", {}, true, 0, nullptr, true, "Low"},
    {"NumberAsText", "Shader", "Count", {}, true, 0, nullptr, true, "3"},
    {"MissingKeyNullDefault", "Shader", "roughness.Help", {}, true, 0, nullptr, false, nullptr},
    {"MissingKeyTextDefault", "Shader", "Nope", {}, true, 0, "Fallback", false, "Fallback"},
    {"MissingKeyEmptyDefault", "Shader", "Nope", {}, true, 0, "", false, ""},
    {"DefaultNotSubstituted", "Shader", "Nope", {"a"}, false, 1, "{1}", false, "{1}"},
    {"MissingCatalog", "Other", "Title", {}, true, 0, nullptr, false, nullptr},
    {"NullCatalogName", nullptr, "Title", {}, true, 0, "d", false, "d"},
    {"NullKey", "Shader", nullptr, {}, true, 0, nullptr, false, nullptr},
    {"PathCatalogName", "../cat/Shader", "Title", {}, true, 0, nullptr, false, nullptr},
    {"TwoParameters", "Shader", "Range", {"0", "1"}, false, 2, nullptr, true, "0 to 1"},
    {"FewerParameters", "Shader", "Range", {"0", "1"}, false, 1, nullptr, true, "0 to {2}"},
    {"NullParametersZeroCount", "Shader", "Range", {}, true, 0, nullptr, true, "{1} to {2}"},
    {"NullParametersWithCount", "Shader", "Range", {}, true, 2, nullptr, true, "{1} to {2}"},
    {"NegativeCount", "Shader", "Range", {"0", "1"}, false, -1, nullptr, true, "{1} to {2}"},
    {"NoPlaceholders", "Shader", "Title", {"x"}, false, 1, nullptr, true, "Shader"},
};

// The labels become part of the test names, so within a table they must be unique and use only
// characters gtest accepts in a name.
INSTANTIATE_TEST_SUITE_P(Catalog, BuildTest, ::testing::ValuesIn(BuildCases), CaseLabel());

using LookupTest = CatalogFixture;

// The same string is both output and default. The first call misses and must still give "kept",
// which would be lost if the output were cleared before the default is read; the second finds the
// key and replaces it.
TEST_F(LookupTest, ResourceOutputMayAliasTheDefault) {
    UseDir("cat");
    Write("cat/C.resources.toml", "Key = \"value\"\n");
    VelString output("kept");
    EXPECT_EQ(VelRscCatalog::BuildResource("C", "Nope", output, nullptr, 0, output), 0);
    EXPECT_EQ(output, "kept");
    EXPECT_NE(VelRscCatalog::BuildResource("C", "Key", output, nullptr, 0, output), 0);
    EXPECT_EQ(output, "value");
}

} // namespace
