// The catalog store: file resolution, flattening, value rendering, malformed files, names that
// are paths, and the cache.
#include "host/system/VelCatalogStore.h"

#include "tests/system/CaseTable.h"
#include "tests/system/CatalogFixture.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

namespace {

using StoreTest = CatalogFixture;

// Title is in both files with different texts, so an answer taken from the wrong kind of file
// would show.
TEST_F(StoreTest, FindsMessageAndResourceKeysOfBothFiles) {
    UseDir("cat");
    Write("cat/Shader.messages.toml", "Title = \"Shader\"\n");
    Write("cat/Shader.resources.toml", "Title = \"shader.png\"\nWidth = 3\n");

    const VelCatalogStore::LoadResult loaded = Store().Load("Shader");
    EXPECT_TRUE(loaded.Ok);
    // A successful load carries no text, so a caller can take any text as a problem to report.
    EXPECT_EQ(loaded.Message, "");
    EXPECT_EQ(Message("Shader", "Title"), "Shader");
    EXPECT_EQ(Resource("Shader", "Title"), "shader.png");
    EXPECT_EQ(Resource("Shader", "Width"), "3");
    // The two kinds are separate: a resource key is not a message.
    EXPECT_EQ(Message("Shader", "Width"), "<null>");
}

// A missing key, a missing kind and a missing catalog all give a null pointer. None of them counts
// as an error: only the result of Load tells of the missing catalog, and Errors() stays empty.
TEST_F(StoreTest, MissingKeyOrCatalogFindsNothing) {
    const std::string dir = UseDir("cat");
    Write("cat/Shader.messages.toml", "Title = \"Shader\"\n");

    EXPECT_EQ(Store().FindMessage("Shader", "Nope"), nullptr);
    EXPECT_EQ(Store().FindMessage("Shader", ""), nullptr);
    EXPECT_EQ(Store().FindResource("Shader", "Title"), nullptr);
    EXPECT_EQ(Store().FindMessage("Other", "Title"), nullptr);

    // A catalog with only one of its two files is still a catalog.
    EXPECT_TRUE(Store().Load("Shader").Ok);

    const VelCatalogStore::LoadResult missing = Store().Load("Other");
    EXPECT_FALSE(missing.Ok);
    EXPECT_THAT(missing.Message, HasSubstr("'Other'"));
    // The message names the folder searched as well as the catalog, so a wrong search path can be
    // seen from it.
    EXPECT_THAT(missing.Message, HasSubstr(dir));
    EXPECT_THAT(Store().Errors(), IsEmpty());
}

// The fixture's SetUp has just reset the store and this test sets no search path, so there is no
// folder to look in. Load must fail with the catalog's name rather than succeed with nothing.
TEST_F(StoreTest, LoadWithEmptySearchPathFails) {
    const VelCatalogStore::LoadResult missing = Store().Load("Shader");
    EXPECT_FALSE(missing.Ok);
    EXPECT_THAT(missing.Message, HasSubstr("'Shader'"));
}

struct FlattenCase {
    const char* Label;
    const char* Content;
    const char* Key;
    // "<null>" here means that the key must not be found; it is the text the fixture's Message
    // gives for a null pointer.
    const char* Expected;
};

VEL_PRINT_CASE_AS_LABEL(FlattenCase)

class FlattenTest : public CatalogFixture, public ::testing::WithParamInterface<FlattenCase> {};

// Load is asserted first, so a text the parser refuses shows its own error instead of a puzzling
// "<null>" from the look-up.
TEST_P(FlattenTest, GivesFullDottedKey) {
    UseDir("cat");
    Write("cat/C.messages.toml", GetParam().Content);
    ASSERT_TRUE(Store().Load("C").Ok) << Store().Load("C").Message;
    EXPECT_EQ(Message("C", GetParam().Key), GetParam().Expected);
}

// A table header, a quoted key and a dotted key are three spellings of one flat key. The table's
// path and the key are joined with dots, so [a.b] with c.d = "x" gives a.b.c.d. Only values get an
// entry: neither the table's own name nor the last part of a key alone finds anything.
const FlattenCase FlattenCases[] = {
    {"TableHeader", "[roughness]\nLabel = \"Rough\"\n", "roughness.Label", "Rough"},
    {"QuotedKey", "\"roughness.Label\" = \"Rough\"\n", "roughness.Label", "Rough"},
    {"DottedKey", "roughness.Label = \"Rough\"\n", "roughness.Label", "Rough"},
    {"DeepHeader", "[a.b]\nc.d = \"x\"\n", "a.b.c.d", "x"},
    {"QuotedKeyInTable", "[a]\n\"b.c\" = \"x\"\n", "a.b.c", "x"},
    {"InlineTable", "a = { b = \"x\", c = { d = \"y\" } }\n", "a.c.d", "y"},
    {"TopLevelKey", "Title = \"t\"\n[a]\nb = \"x\"\n", "Title", "t"},
    {"TableIsNoValue", "[roughness]\nLabel = \"Rough\"\n", "roughness", "<null>"},
    {"ShortKeyIsNoValue", "[roughness]\nLabel = \"Rough\"\n", "Label", "<null>"},
};

INSTANTIATE_TEST_SUITE_P(Catalog, FlattenTest, ::testing::ValuesIn(FlattenCases), CaseLabel());

struct RenderCase {
    const char* Label;
    // The value as written in TOML, put after "v = ". Backslashes are therefore escaped twice in
    // the table: once for C++ and once for the catalog.
    const char* Literal;
    const char* Expected;
};

VEL_PRINT_CASE_AS_LABEL(RenderCase)

class RenderTest : public CatalogFixture, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderTest, ScalarBecomesText) {
    UseDir("cat");
    Write("cat/C.resources.toml", std::string("v = ") + GetParam().Literal + "\n");
    ASSERT_TRUE(Store().Load("C").Ok) << Store().Load("C").Message;
    EXPECT_EQ(Resource("C", "v"), GetParam().Expected);
}

const RenderCase RenderCases[] = {
    {"String", "\"1.50 cm\"", "1.50 cm"},
    {"EmptyString", "\"\"", ""},
    {"EscapedString", "\"a\\tb\\u00e9\"", "a\tb\xc3\xa9"},
    {"LiteralString", "'C:\\dir'", "C:\\dir"},
    {"Integer", "42", "42"},
    {"NegativeInteger", "-7", "-7"},
    {"HexInteger", "0xFF", "255"},
    {"Int64", "9223372036854775807", "9223372036854775807"},
    {"Float", "0.5", "0.5"},
    {"FloatShortest", "0.1", "0.1"},
    {"WholeFloat", "1.0", "1"},
    {"NegativeFloat", "-2.25", "-2.25"},
    {"LargeFloat", "1e300", "1e+300"},
    {"SmallFloat", "2.5e-7", "2.5e-07"},
    {"NegativeZero", "-0.0", "-0"},
    {"Infinity", "-inf", "-inf"},
    {"True", "true", "true"},
    {"False", "false", "false"},
};

INSTANTIATE_TEST_SUITE_P(Catalog, RenderTest, ::testing::ValuesIn(RenderCases), CaseLabel());

struct MalformedCase {
    const char* Label;
    const char* Content;
    // Counted from 1 within Content alone; the test adds 1 for the line it puts in front.
    int Line;
    int Column;
    // A fragment of the description, not all of it, so the parser's full wording is not fixed
    // here.
    const char* What;
};

VEL_PRINT_CASE_AS_LABEL(MalformedCase)

class MalformedTest : public CatalogFixture, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedTest, ReportedWithPathLineAndColumnThenAbsent) {
    UseDir("cat");
    const MalformedCase& c = GetParam();
    const std::string path =
        Write("cat/C.messages.toml", std::string("Good = \"g\"\n") + c.Content);
    const std::string where =
        path + ":" + std::to_string(c.Line + 1) + ":" + std::to_string(c.Column) + ": ";

    const VelCatalogStore::LoadResult loaded = Store().Load("C");
    EXPECT_FALSE(loaded.Ok);
    EXPECT_THAT(loaded.Message, StartsWith(where));
    EXPECT_THAT(loaded.Message, HasSubstr(c.What));
    // Each problem must fit on one line, because a line break is what separates the problems when
    // Load reports several files.
    EXPECT_EQ(loaded.Message.find('\n'), std::string::npos) << loaded.Message;

    // The whole file is treated as absent, even its well-formed keys.
    EXPECT_EQ(Message("C", "Good"), "<null>");
    // Load and the look-up above have both met the broken file by now, yet it is listed once, in
    // the same words that Load returned.
    ASSERT_EQ(Store().Errors().size(), 1u);
    EXPECT_EQ(Store().Errors()[0], loaded.Message);
}

// The column is where reading stopped. In b = "open the text fills columns 1 to 9, so the missing
// quote is noticed at the line break in column 10; in "\q" it is the q in column 7, not the
// backslash. The duplicate cases with quoted keys are distinct keys to TOML and collide only once
// flattened: "a.b" and b under [a] both become a.b.
const MalformedCase MalformedCases[] = {
    // Lines are counted within the case's content; the fixture adds one good line before it.
    {"MissingValue", "b = \n", 1, 5, "expected value"},
    {"UnterminatedString", "b = \"open\n", 1, 10, "string"},
    {"BadEscape", "b = \"\\q\"\n", 1, 7, "escape"},
    {"RedefinedTable", "[a]\nb = 1\n[a]\nc = 2\n", 3, 1, "redefine"},
    {"Array", "  k = [1, 2]\n", 1, 7, "array"},
    {"ArrayInTable", "[a]\nk = [\"x\"]\n", 2, 5, "array"},
    {"ArrayOfTables", "[[a]]\nb = 1\n", 1, 1, "array"},
    {"Date", "k = 1979-05-27\n", 1, 5, "date"},
    {"Time", "k = 07:32:00\n", 1, 5, "time"},
    {"DateTime", "k = 1979-05-27T07:32:00Z\n", 1, 5, "date-time"},
    // Key order differs from document order here ("a" sorts before "a.b"), so the report must
    // follow the document: the second spelling is the one under the [a] header.
    {"DuplicateQuotedThenTable", "\"a.b\" = 1\n[a]\nb = 2\n", 3, 1, "duplicate key 'a.b'"},
    {"DuplicateTableThenQuoted", "[a]\n\"b.c\" = 1\n[a.b]\nc = 2\n", 4, 1, "duplicate key 'a.b.c'"},
    {"DuplicateDottedThenQuoted", "x.y = 1\n\"x.y\" = 2\n", 2, 1, "duplicate key 'x.y'"},
    // The parser quotes what it saw, here a line break: the message stays on one line.
    {"LineBreakInTheDescription", "Min  =n\n\n", 1, 8, "saw 'n\\n'"},
};

INSTANTIATE_TEST_SUITE_P(Catalog, MalformedTest, ::testing::ValuesIn(MalformedCases), CaseLabel());

TEST_F(StoreTest, FirstUnsupportedValueInDocumentOrderIsReported) {
    UseDir("cat");
    // "z" sorts last but comes first in the file.
    const std::string path = Write("cat/C.messages.toml", "z = [1]\na = 1979-05-27\n");
    EXPECT_THAT(Store().Load("C").Message, StartsWith(path + ":1:5: an array"));
}

// The failure is cached like a success: repeated loads and look-ups give the same answer without
// opening the file again, so ReadFiles() holds the path once.
TEST_F(StoreTest, MalformedFileIsReportedOnceAndParsedOnce) {
    const std::string dir = UseDir("cat");
    const std::string path = Write("cat/C.messages.toml", "b = \n");

    const std::string first = Store().Load("C").Message;
    EXPECT_EQ(Store().Load("C").Message, first);
    EXPECT_EQ(Store().FindMessage("C", "b"), nullptr);
    EXPECT_EQ(Store().FindMessage("C", "b"), nullptr);
    EXPECT_THAT(Store().Errors(), ElementsAre(first));
    EXPECT_THAT(Store().ReadFiles(), ElementsAre(path));

    // Parsing it again after a change of search path reports no new error.
    Store().SetSearchPath({dir});
    EXPECT_EQ(Store().FindMessage("C", "b"), nullptr);
    EXPECT_THAT(Store().Errors(), ElementsAre(first));

    // Only Reset empties the error list; the change of search path above kept it.
    Store().Reset();
    EXPECT_THAT(Store().Errors(), IsEmpty());
}

// Look-ups and Load answer differently here. The broken French file counts as absent, so the key
// comes from the base file, while Load still fails and names the broken file. A false Ok therefore
// does not mean that the catalog has no texts.
TEST_F(StoreTest, MalformedLayerFallsThroughToNextLayer) {
    const std::string dir = UseDir("cat");
    ASSERT_TRUE(Store().SetLanguage("fr"));
    const std::string broken = Write("cat/fr/C.messages.toml", "Title = [\"x\"]\n");
    Write("cat/C.messages.toml", "Title = \"Title\"\n");

    EXPECT_EQ(Message("C", "Title"), "Title");
    const VelCatalogStore::LoadResult loaded = Store().Load("C");
    EXPECT_FALSE(loaded.Ok);
    EXPECT_THAT(loaded.Message, StartsWith(broken + ":1:9: "));
}

// The problems are joined by a line break, messages file first. The expected "\n" before the
// second path checks both the separator and the order.
TEST_F(StoreTest, MalformedFilesOfBothKindsAreAllReported) {
    UseDir("cat");
    const std::string messages = Write("cat/C.messages.toml", "a = [1]\n");
    const std::string resources = Write("cat/C.resources.toml", "b = \n");

    const VelCatalogStore::LoadResult loaded = Store().Load("C");
    EXPECT_FALSE(loaded.Ok);
    EXPECT_THAT(loaded.Message, HasSubstr(messages + ":1:5: "));
    EXPECT_THAT(loaded.Message, HasSubstr("\n" + resources + ":1:5: "));
    EXPECT_EQ(Store().Errors().size(), 2u);
}

// Which file answers a key, for each combination of files present. The search path is
// dir1 then dir2 and the language is "fr", so the layers are dir1/fr, dir1, dir2/fr, dir2.
struct LayerCase {
    const char* Label;
    // A folder left out of the list has no file, and may not exist at all.
    std::vector<const char*> Files; // each holds "Key = <its own folder>"
    const char* Expected;
};

VEL_PRINT_CASE_AS_LABEL(LayerCase)

class LayerTest : public CatalogFixture, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTest, FirstLayerWithTheKeyAnswers) {
    // The search path and language are set before the files are written. That works because
    // nothing has been looked up yet, so no absence has been remembered.
    Store().SetSearchPath({Dir("dir1"), Dir("dir2")});
    ASSERT_TRUE(Store().SetLanguage("fr"));
    // Each file holds its own folder's name as the text of Key, so the answer tells which file
    // gave it.
    for (const char* folder : GetParam().Files)
        Write(std::string(folder) + "/C.messages.toml", std::string("Key = \"") + folder + "\"\n");
    EXPECT_EQ(Message("C", "Key"), GetParam().Expected);
}

// The folder order outweighs the language: with files in dir1, dir2/fr and dir2, the untranslated
// dir1 answers before the French dir2/fr. The language only decides between the two layers of one
// folder.
const LayerCase LayerCases[] = {
    {"LanguageBeforeBase", {"dir1/fr", "dir1"}, "dir1/fr"},
    {"BaseWhenNoTranslation", {"dir1"}, "dir1"},
    {"TranslationAlone", {"dir2/fr"}, "dir2/fr"},
    {"FirstDirectoryWins", {"dir1", "dir2"}, "dir1"},
    {"FirstDirectoryBeforeLaterTranslation", {"dir1", "dir2/fr", "dir2"}, "dir1"},
    {"LaterDirectoryWhenFirstEmpty", {"dir2"}, "dir2"},
    {"OtherLanguageIgnored", {"dir1/de", "dir2"}, "dir2"},
    {"NoFile", {}, "<null>"},
};

INSTANTIATE_TEST_SUITE_P(Catalog, LayerTest, ::testing::ValuesIn(LayerCases), CaseLabel());

// The fall-back is made for each key, not for each file. The French file has only Label, so Help
// comes from dir1 and Extra from dir2, while the Help in dir2 stays hidden behind the one in dir1.
TEST_F(StoreTest, PartialTranslationFallsBackPerKey) {
    Store().SetSearchPath({Dir("dir1"), Dir("dir2")});
    ASSERT_TRUE(Store().SetLanguage("fr"));
    Write("dir1/fr/C.messages.toml", "[roughness]\nLabel = \"Rugosit\xc3\xa9\"\n");
    Write("dir1/C.messages.toml", "[roughness]\nLabel = \"Roughness\"\nHelp = \"How rough\"\n");
    Write("dir2/C.messages.toml", "Extra = \"from dir2\"\nroughness.Help = \"hidden\"\n");

    EXPECT_EQ(Message("C", "roughness.Label"), "Rugosit\xc3\xa9");
    EXPECT_EQ(Message("C", "roughness.Help"), "How rough");
    EXPECT_EQ(Message("C", "Extra"), "from dir2");

    // An empty language removes the language layers, so Label now comes from the base file in
    // dir1.
    ASSERT_TRUE(Store().SetLanguage(""));
    EXPECT_EQ(Message("C", "roughness.Label"), "Roughness");
}

TEST_F(StoreTest, SettingsReadBackAndResetRestoresDefaults) {
    const std::string dir = Dir("cat");
    // The empty entry is dropped, and the order of the others is kept. The folder other is never
    // created, so an entry need not exist to be accepted.
    Store().SetSearchPath({dir, "", dir + "/other"});
    EXPECT_THAT(Store().SearchPath(), ElementsAre(dir, dir + "/other"));
    EXPECT_TRUE(Store().SetLanguage("fr_FR"));
    EXPECT_EQ(Store().Language(), "fr_FR");

    // A language that is a path is refused and the current one kept.
    for (const char* bad : {"../fr", "fr/x", "/fr", ".."}) {
        EXPECT_FALSE(Store().SetLanguage(bad)) << bad;
        EXPECT_EQ(Store().Language(), "fr_FR");
    }

    Store().Reset();
    EXPECT_THAT(Store().SearchPath(), IsEmpty());
    EXPECT_EQ(Store().Language(), "");
}

struct NameCase {
    const char* Label;
    // A std::string and not a const char*, because one name contains a NUL character and would
    // otherwise end there.
    std::string Name;
};

VEL_PRINT_CASE_AS_LABEL(NameCase)

const NameCase PlainNames[] = {
    {"Simple", "Shader"},    {"ClassName", "VelRmaParameterScalarFrame"},
    {"SingleDots", "a.b.c"}, {"LeadingDot", ".hidden"},
    {"Underscore", "fr_FR"}, {"Utf8", "Ma\xc3\xaetre"},
};

// Two dots in a row are refused anywhere in a name, even in a..b, while single dots as in a.b.c or
// .hidden are plain. Colons, both kinds of slash and control characters are refused on every
// platform. The NUL case gives its length of 3 explicitly, or the string would be just "x".
const NameCase PathNames[] = {
    {"Empty", ""},
    {"ParentThenName", "../x"},
    {"Parent", ".."},
    {"DotsInside", "a..b"},
    {"Subfolder", "a/b"},
    {"Absolute", "/etc/passwd"},
    {"Backslash", "a\\b"},
    {"DriveBackslash", "C:\\x"},
    {"DriveRelative", "C:x"},
    {"Drive", "C:"},
    {"Newline", "x\n"},
    {"Tab", "a\tb"},
    {"Delete", "x\x7f"},
    {"EmbeddedNul", std::string("x\0y", 3)},
};

// Needs neither files nor a store reset, since IsPlainName is a static call on the name alone.
class PlainNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlainNameTest, IsPlainName) {
    EXPECT_TRUE(VelCatalogStore::IsPlainName(GetParam().Name));
}

INSTANTIATE_TEST_SUITE_P(Catalog, PlainNameTest, ::testing::ValuesIn(PlainNames), CaseLabel());

// The same names serve two tests, the check of the name itself and the look-up, so a name the
// check refuses must also be refused on the way to the files.
class PathNameTest : public CatalogFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PathNameTest, IsNotPlainName) {
    EXPECT_FALSE(VelCatalogStore::IsPlainName(GetParam().Name));
}

// Files exist wherever a path-like name could lead from the search directory "search"
// ("../x" leads to the test directory itself); none may be read.
TEST_P(PathNameTest, FindsNothingAndOpensNoFile) {
    UseDir("search");
    for (const char* kind : {".messages.toml", ".resources.toml"}) {
        // Lies outside the search folder, and is what "../x" would reach from it.
        Write(std::string("x") + kind, "Key = \"outside\"\n");
        Write(std::string("search/a/b") + kind, "Key = \"sub\"\n");
        // The kind is appended to the name, so ".." gives the ordinary file name
        // "...messages.toml" inside the search folder. Without such a file, finding nothing would
        // prove little.
        Write(std::string("search/..") + kind, "Key = \"dots\"\n");
        Write(std::string("search/a..b") + kind, "Key = \"dots\"\n");
        // Where "C:" starts a path (Windows), no file can have that name.
        for (const char* drive : {"C:x", "C:"})
            if (!std::filesystem::path(drive).has_root_name())
                Write(std::string("search/") + drive + kind, "Key = \"drive\"\n");
        // Where a backslash is an ordinary character this makes a file with one in its name; on
        // Windows it is the file b in the folder a, written above, with new content.
        Write(std::string("search/a\\b") + kind, "Key = \"backslash\"\n");
    }

    const std::string& name = GetParam().Name;
    EXPECT_EQ(Store().FindMessage(name, "Key"), nullptr);
    EXPECT_EQ(Store().FindResource(name, "Key"), nullptr);
    const VelCatalogStore::LoadResult loaded = Store().Load(name);
    EXPECT_FALSE(loaded.Ok);
    // The reason must be the name and not merely that no file was found, so the refusal is told
    // apart from a missing catalog.
    EXPECT_THAT(loaded.Message, HasSubstr("not a plain name"));
    // Shows that no file was read, which the null answers above could not show by themselves.
    EXPECT_THAT(Store().ReadFiles(), IsEmpty());
    EXPECT_THAT(Store().Errors(), IsEmpty());

    // The planted file is a valid catalog when reached by its plain name.
    Store().SetSearchPath({Root.string()});
    EXPECT_EQ(Message("x", "Key"), "outside");
}

INSTANTIATE_TEST_SUITE_P(Catalog, PathNameTest, ::testing::ValuesIn(PathNames), CaseLabel());

// After the first look-up the answers come from the cache until it is dropped.
struct DropCase {
    const char* Label;
    // The action that should drop the cache. It gets the search folder, because an action that
    // also clears the search path has to set it again before the test looks anything up.
    std::function<void(CatalogFixture&, const std::string& dir)> Drop;
};

VEL_PRINT_CASE_AS_LABEL(DropCase)

class CacheTest : public CatalogFixture, public ::testing::WithParamInterface<DropCase> {};

// Looks up, edits the files and looks up again: the old answers must hold until Drop runs, and the
// new ones must come right after it.
TEST_P(CacheTest, EditsAreSeenOnlyAfterTheCacheIsDropped) {
    const std::string dir = UseDir("cat");
    const std::string path = Write("cat/C.messages.toml", "Key = \"old\"\n");
    EXPECT_EQ(Message("C", "Key"), "old");
    // The generation tells a caller whether an answer it kept is still the store's.
    const std::uint64_t generation = Store().Generation();

    Write("cat/C.messages.toml", "Key = \"new\"\nAdded = \"a\"\n");
    // A file that did not exist at the first look-up. It stays unseen until the drop, so the
    // choice of files is cached as well as their content.
    Write("cat/C.resources.toml", "Res = \"r\"\n");
    EXPECT_EQ(Message("C", "Key"), "old");
    EXPECT_EQ(Message("C", "Added"), "<null>");
    EXPECT_EQ(Resource("C", "Res"), "<null>");
    // Load answers from the cache too: it neither reads the new file nor changes the generation,
    // as the next two checks show.
    EXPECT_TRUE(Store().Load("C").Ok);
    EXPECT_THAT(Store().ReadFiles(), ElementsAre(path));
    EXPECT_EQ(Store().Generation(), generation);

    GetParam().Drop(*this, dir);
    // Checked before any look-up, so the generation must change with the drop itself and not with
    // the next reading of a file.
    EXPECT_NE(Store().Generation(), generation);
    EXPECT_EQ(Message("C", "Key"), "new");
    EXPECT_EQ(Message("C", "Added"), "a");
    EXPECT_EQ(Resource("C", "Res"), "r");
}

const DropCase DropCases[] = {
    {"Reset",
     [](CatalogFixture&, const std::string& dir) {
         // Reset clears the search path too, so without the next call the look-ups would find
         // nothing.
         VelCatalogStore::Get().Reset();
         VelCatalogStore::Get().SetSearchPath({dir});
     }},
    {"SameSearchPathAgain",
     [](CatalogFixture&, const std::string& dir) { VelCatalogStore::Get().SetSearchPath({dir}); }},
    {"LanguageChange",
     [](CatalogFixture&, const std::string&) {
         // There is no de folder, so the base file still answers, now with its new text. A failed
         // assertion leaves only this lambda, and the test goes on.
         ASSERT_TRUE(VelCatalogStore::Get().SetLanguage("de"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Catalog, CacheTest, ::testing::ValuesIn(DropCases), CaseLabel());

// Unlike setting the same search path again, setting the current language again changes nothing:
// the edited file stays unseen and the generation stays the same, so answers a caller has kept
// remain valid.
TEST_F(StoreTest, SameLanguageAgainKeepsTheCache) {
    UseDir("cat");
    ASSERT_TRUE(Store().SetLanguage("fr"));
    Write("cat/C.messages.toml", "Key = \"old\"\n");
    EXPECT_EQ(Message("C", "Key"), "old");
    Write("cat/C.messages.toml", "Key = \"new\"\n");
    const std::uint64_t generation = Store().Generation();
    ASSERT_TRUE(Store().SetLanguage("fr"));
    EXPECT_EQ(Message("C", "Key"), "old");
    EXPECT_EQ(Store().Generation(), generation);
}

// The catalog's files are spread over two folders, and dir1 has no resources file. ReadFiles()
// lists the files in the order they were read and leaves out the one that does not exist.
TEST_F(StoreTest, EachFileIsReadOnceAcrossCatalogLookups) {
    Store().SetSearchPath({Dir("dir1"), Dir("dir2")});
    const std::string first = Write("dir1/C.messages.toml", "A = \"1\"\n");
    const std::string second = Write("dir2/C.messages.toml", "B = \"2\"\n");
    const std::string resources = Write("dir2/C.resources.toml", "R = \"3\"\n");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Message("C", "A"), "1");
        EXPECT_EQ(Message("C", "B"), "2");
        EXPECT_EQ(Resource("C", "R"), "3");
        EXPECT_TRUE(Store().Load("C").Ok);
    }
    // ElementsAre wants exactly these three entries, so a second reading in a later round would
    // fail here.
    EXPECT_THAT(Store().ReadFiles(), ElementsAre(first, second, resources));
}

// Search-path and language changes choose the files again but parse none twice: a host that
// appends its own folder after loading a scene's catalogs pays nothing for it.
TEST_F(StoreTest, EachFileIsParsedOnceWhateverTheSearchPathChanges) {
    const std::string first = Write("dir1/C.messages.toml", "A = \"1\"\n");
    const std::string translated = Write("dir1/de/C.messages.toml", "A = \"eins\"\n");
    const std::string second = Write("dir2/C.messages.toml", "A = \"2\"\nB = \"2\"\n");
    const std::string other = Write("dir2/D.resources.toml", "R = \"3\"\n");
    // The steps add, swap and remove folders and switch the language back and forth. With dir2
    // before dir1 and the language de, the base file in dir2 comes before dir1/de, so A is "2";
    // with the folders swapped it is "eins".
    const struct {
        std::vector<std::string> Path;
        const char* Language;
        const char* A; // the text of C's key A
    } steps[] = {
        {{Dir("dir1")}, "", "1"},
        {{Dir("dir1"), Dir("dir2")}, "", "1"},
        {{Dir("dir2"), Dir("dir1")}, "", "2"},
        {{Dir("dir2"), Dir("dir1")}, "de", "2"},
        {{Dir("dir1"), Dir("dir2")}, "de", "eins"},
        {{Dir("dir1")}, "", "1"},
        {{Dir("dir2")}, "", "2"},
    };
    for (const auto& step : steps) {
        Store().SetSearchPath(step.Path);
        ASSERT_TRUE(Store().SetLanguage(step.Language));
        EXPECT_EQ(Message("C", "A"), step.A);
        // The answer is ignored, as it is "<null>" while dir2 is off the path. The call only makes
        // the store choose the files of D in each step.
        Resource("D", "R");
    }
    // The last step left dir2 alone on the path, so both answers come from there.
    EXPECT_EQ(Message("C", "B"), "2");
    EXPECT_EQ(Resource("D", "R"), "3");
    // Four files and four entries, although most were chosen in several steps. The order depends
    // on the steps and is left open.
    EXPECT_THAT(Store().ReadFiles(), UnorderedElementsAre(first, translated, second, other));
}

// A file edited on disk is parsed again once its catalog's files are chosen again.
TEST_F(StoreTest, AnEditedFileIsParsedAgainAfterASearchPathChange) {
    const std::string path = Write("dir1/C.messages.toml", "A = \"1\"\n");
    Store().SetSearchPath({Dir("dir1")});
    EXPECT_EQ(Message("C", "A"), "1");
    Write("dir1/C.messages.toml", "A = \"one\"\n");
    // The edit alone changes nothing; it is the new search path below that makes the store look at
    // the file again.
    EXPECT_EQ(Message("C", "A"), "1");
    // The folder dir2 is empty, so the same file still answers and only its content can make the
    // difference.
    Store().SetSearchPath({Dir("dir2"), Dir("dir1")});
    EXPECT_EQ(Message("C", "A"), "one");
    // ReadFiles() records each parse and not each distinct file, so the path appears twice.
    EXPECT_THAT(Store().ReadFiles(), ElementsAre(path, path));
}

// A folder with a catalog file's name counts as absent and not as broken: nothing is found, Load
// fails, and no error is recorded.
TEST_F(StoreTest, DirectoryNamedLikeACatalogFileIsNotAFile) {
    UseDir("cat");
    Dir("cat/C.messages.toml");
    EXPECT_EQ(Store().FindMessage("C", "Key"), nullptr);
    EXPECT_FALSE(Store().Load("C").Ok);
    EXPECT_THAT(Store().Errors(), IsEmpty());
}

struct SubstituteCase {
    const char* Label;
    const char* Text;
    // Views of string literals, which live as long as the program, so the table can keep them.
    std::vector<std::string_view> Parameters;
    const char* Expected;
};

VEL_PRINT_CASE_AS_LABEL(SubstituteCase)

class SubstituteTest : public ::testing::TestWithParam<SubstituteCase> {};

TEST_P(SubstituteTest, ReplacesNumberedPlaceholders) {
    EXPECT_EQ(VelCatalogStore::SubstituteParameters(GetParam().Text, GetParam().Parameters),
              GetParam().Expected);
}

// Numbers start at 1 and may have several digits or leading zeros. Whatever has no parameter stays
// as written, including a number too large for any integer type. Braces have no escape: in "{{1}}"
// the outer pair is kept and the inner {1} replaced, which gives "{a}". Inserted text is not
// searched again, so a parameter "{2}" stays "{2}".
const SubstituteCase SubstituteCases[] = {
    {"InOrder", "{1} of {2}", {"a", "b"}, "a of b"},
    {"Reordered", "{2}{1}{2}", {"a", "b"}, "bab"},
    {"BeyondCount", "{1} {3}", {"a", "b"}, "a {3}"},
    {"NoParameters", "{1}", {}, "{1}"},
    {"Zero", "{0}", {"a"}, "{0}"},
    {"TwoDigits", "{10}", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
    {"LeadingZero", "{01}", {"a"}, "a"},
    {"HugeIndex", "{99999999999999999999999}", {"a"}, "{99999999999999999999999}"},
    {"DoubleBraces", "{{1}}", {"a"}, "{a}"},
    {"Unclosed", "x {1", {"a"}, "x {1"},
    {"NotANumber", "{x} {} {-1} { 1}", {"a"}, "{x} {} {-1} { 1}"},
    {"TrailingBrace", "{1}{", {"a"}, "a{"},
    {"NotRescanned", "{1}", {"{2}", "b"}, "{2}"},
    {"EmptyParameter", "[{1}]", {""}, "[]"},
    {"Utf8Around", "\xc3\xa9{1}\xc3\xa9", {"\xe2\x82\xac"}, "\xc3\xa9\xe2\x82\xac\xc3\xa9"},
};

INSTANTIATE_TEST_SUITE_P(Catalog, SubstituteTest, ::testing::ValuesIn(SubstituteCases),
                         CaseLabel());

} // namespace

namespace {

// In-memory sources come after the files, language layer first, and change nothing on disk.
TEST_F(StoreTest, SourcesAnswerAfterFilesWithLanguageFallBack) {
    UseDir("cat");
    Write("cat/Node.messages.toml", "base.Label = \"From file\"\n");
    // Filled completely before it is added. The catalog called Only has no file at all, to show
    // that a source can be a catalog's only origin.
    auto source = std::make_shared<VelCatalogSource>();
    source->Catalog("Node").Messages = {{"base.Label", "Base"}, {"rough.Label", "Roughness"}};
    source->Catalog("Node").Resources = {{"rough.Max", "1"}};
    source->Catalog("Node", "de").Messages = {{"rough.Label", "Rauheit"}};
    source->Catalog("Only").Messages = {{"Title", "Only in memory"}};
    // This look-up makes the store remember that the key is missing, so the answer after AddSource
    // shows that the remembered miss was dropped.
    EXPECT_EQ(Message("Node", "rough.Label"), "<null>");
    const std::uint64_t withoutSource = Store().Generation();
    Store().AddSource(source);
    EXPECT_NE(Store().Generation(), withoutSource);

    // The key is in both places, and the file wins over the source's "Base".
    EXPECT_EQ(Message("Node", "base.Label"), "From file");
    EXPECT_EQ(Message("Node", "rough.Label"), "Roughness");
    EXPECT_EQ(Resource("Node", "rough.Max"), "1");
    EXPECT_TRUE(Store().Load("Only").Ok);
    EXPECT_EQ(Message("Only", "Title"), "Only in memory");

    // The source's own de layer now answers for rough.Label. For base.Label there is no German
    // text, and the file still comes before the source.
    ASSERT_TRUE(Store().SetLanguage("de"));
    EXPECT_EQ(Message("Node", "rough.Label"), "Rauheit");
    EXPECT_EQ(Message("Node", "base.Label"), "From file");
    // A single entry: the file was not parsed again after the source was added or the language
    // changed, and sources are not listed as files.
    EXPECT_THAT(Store().ReadFiles(), ElementsAre(HasSubstr("Node.messages.toml")));

    const std::uint64_t withSource = Store().Generation();
    // The raw pointer only tells which source to remove; the test's shared_ptr still owns it.
    Store().RemoveSource(source.get());
    EXPECT_NE(Store().Generation(), withSource);
    EXPECT_EQ(Message("Node", "rough.Label"), "<null>");
    EXPECT_FALSE(Store().Load("Only").Ok);
    // Removing a source keeps the parsed files.
    EXPECT_EQ(Message("Node", "base.Label"), "From file");
    EXPECT_THAT(Store().ReadFiles(), ElementsAre(HasSubstr("Node.messages.toml")));
}

} // namespace

// Keys and values nested beyond the limit are refused before parsing, with the place where the
// limit is passed; up to the limit they load. The texts are long enough to exhaust the stack of
// any recursive reader.
std::string Repeated(const std::string& part, std::size_t count) {
    // Built with a loop, so a count of 0 gives an empty string.
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

struct NestingCase {
    const char* Label;
    // Owns its text, because the cases are put together at run time.
    std::string Content;
    int Line;
    // Where the limit is passed. A header's bracket moves the dot from 256 to 257. For quoted
    // parts, the first dot is in column 6 and each part takes 4, so the 128th is in 6 + 4 * 127 =
    // 514; the dot inside the quotes does not count. A header of 100 parts leaves 28 for the key,
    // so its 29th part is too many, and the dot before it is in column 56. For inline tables and
    // arrays it is the 129th opening bracket.
    int Column;
};

VEL_PRINT_CASE_AS_LABEL(NestingCase)

class NestingTest : public CatalogFixture, public ::testing::WithParamInterface<NestingCase> {};

TEST_P(NestingTest, IsRefusedWithPathLineAndColumn) {
    UseDir("cat");
    const NestingCase& c = GetParam();
    const std::string path = Write("cat/C.messages.toml", c.Content);
    const VelCatalogStore::LoadResult loaded = Store().Load("C");
    EXPECT_FALSE(loaded.Ok);
    // The expected place lies far before the end of these texts, so the message must come from the
    // point where the limit is passed and not from where the nesting ends.
    EXPECT_THAT(loaded.Message, StartsWith(path + ":" + std::to_string(c.Line) + ":" +
                                           std::to_string(c.Column) + ": "));
    // The refusal must name the limit; a plain syntax error at the same place would not do.
    EXPECT_THAT(loaded.Message, HasSubstr("nested more than 128 levels deep"));
    EXPECT_EQ(loaded.Message.find('\n'), std::string::npos);
}

// In "k.k.k...", the dot that starts part 129 is the 128th, at column 256.
const NestingCase NestingCases[] = {
    {"DottedKeyOf30000Parts", "k" + Repeated(".k", 29999) + " = 1\n", 1, 256},
    {"DottedKeyOf100000Parts", "k" + Repeated(".k", 99999) + " = 1\n", 1, 256},
    {"HeaderOf30000Parts", "[k" + Repeated(".k", 29999) + "]\nv = 1\n", 1, 257},
    {"QuotedParts", "\"a.b\"" + Repeated(".'k'", 200) + " = 1\n", 1, 6 + 4 * 127},
    {"HeaderThenKey", "[k" + Repeated(".k", 99) + "]\nk" + Repeated(".k", 40) + " = 1\n", 2, 56},
    {"InlineTables", "a = " + Repeated("{b = ", 200) + "1" + Repeated("}", 200) + "\n", 1,
     5 + 5 * 128},
    {"ArraysInATable", "a = [" + Repeated("[", 300) + Repeated("]", 301) + "\n", 1, 5 + 128},
};

INSTANTIATE_TEST_SUITE_P(Catalog, NestingTest, ::testing::ValuesIn(NestingCases), CaseLabel());

// The counterpart of the refused cases: a key of exactly 128 parts, shared between a header and a
// dotted key, must load and be found under its full name.
TEST_F(StoreTest, KeysUpToTheNestingLimitLoad) {
    UseDir("cat");
    const std::string key = "k" + Repeated(".k", 127);
    // The first 99 characters are 50 parts and the 49 dots between them. Character 99 is the dot
    // that the header replaces, so the rest starts at 100 and holds the other 78 parts: 50 + 78 =
    // 128.
    Write("cat/C.messages.toml", "flat = { a = { b = \"x\" } }\n[" + key.substr(0, 99) + "]\n" +
                                     key.substr(100) + " = \"deep\"\n");
    ASSERT_TRUE(Store().Load("C").Ok) << Store().Load("C").Message;
    EXPECT_EQ(Message("C", key), "deep");
    EXPECT_EQ(Message("C", "flat.a.b"), "x");
}
