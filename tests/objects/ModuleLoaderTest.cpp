/*
 * Loads real libraries through VelModuleLoader and checks what a load leaves behind. An opened
 * library registers its entries in the component dictionary under its own path; the loader then
 * accepts the module, or fails with a message and has those entries withdrawn. The tests therefore
 * look at the load result, the list of loaded modules and the dictionary together. The last two
 * are shared by the process, and the tests count on starting with nothing loaded. The remaining
 * tests cover the mapping between module names and file names.
 */
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/objects/VelComponentDictionary.h"
#include "host/objects/VelModuleLoader.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
const std::string FixtureDir = VEL_FIXTURE_DIR;

// The same string serves as the path to load and as the key for EntriesOf, so both are built here
// alike.
std::string Fixture(const char* name) {
    return FixtureDir + "/" + VelModuleLoader::FileName(name);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using ModuleLoader = LedgerTest;
} // namespace

// Three ways to fail, each further along: the file is missing, it is not a library, or it opens
// but lacks the export that marks a module.
TEST_F(ModuleLoader, FailuresNameThePathAndTheReason) {
    struct Case {
        std::string path;
        std::vector<std::string> expected;
    } cases[] = {
        // The system loader's own words for a missing file and for one that is no library.
        {Fixture("VelFixtureMissing"),
         {"cannot load module " + Fixture("VelFixtureMissing") + ": ", VEL_LOADER_MISSING_TEXT}},
        {Fixture("VelFixtureBroken"),
         {"cannot load module " + Fixture("VelFixtureBroken") + ": ", VEL_LOADER_BROKEN_TEXT}},
        {Fixture("VelFixtureNoMarker"),
         {Fixture("VelFixtureNoMarker") +
          " is not a module: it does not export ORVANTEK_ZEB2_INTERNAL_VelFixtureNoMarker"}},
    };
    for (const Case& c : cases) {
        const VelModuleLoadResult result = VelModuleLoader::Load(c.path);
        EXPECT_FALSE(result) << c.path;
        for (const std::string& part : c.expected)
            EXPECT_TRUE(Contains(result.Message, part)) << result.Message;
    }
    // What the library without marker registered while it was open has been withdrawn.
    EXPECT_TRUE(VelComponentDictionary::Get().EntriesOf(Fixture("VelFixtureNoMarker")).empty());
    EXPECT_EQ(nullptr,
              VelComponentDictionary::Get().Find("VelFixtureOther", IID_VelIMaterialEditorDialog));
    EXPECT_TRUE(VelModuleLoader::Loaded().empty());
}

TEST_F(ModuleLoader, GoodModuleLoadsOnceAndRegistersUnderItsPath) {
    const VelModuleLoadResult first = VelModuleLoader::Load(Fixture("VelFixtureGood"));
    ASSERT_TRUE(first) << first.Message;
    EXPECT_EQ("VelFixtureGood", first.Module->Name);
    // Loading the same path again succeeds and returns the module already held, so the list stays
    // at one.
    const VelModuleLoadResult again = VelModuleLoader::Load(Fixture("VelFixtureGood"));
    EXPECT_EQ(first.Module, again.Module);
    EXPECT_EQ(1u, VelModuleLoader::Loaded().size());

    const auto entries = VelComponentDictionary::Get().EntriesOf(Fixture("VelFixtureGood"));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("VelFixtureThing", entries[0].LateType);
    EXPECT_EQ("VelIMaterialEditorDialog", entries[0].InterfaceName);
    EXPECT_EQ("VelFixtureGoodEditor", entries[0].ClassName);
    // The factory name is "CreateTIE" followed by the interface name and the class name.
    EXPECT_EQ("CreateTIEVelIMaterialEditorDialogVelFixtureGoodEditor", entries[0].FactoryName);
}

TEST_F(ModuleLoader, DuplicateRegistrationFailsTheLoadAndWithdrawsItsEntries) {
    // Goes first so that the module owns the (VelRmaShader, VelIMaterialEditorDialog) pair; the
    // fixture is then the one refused.
    ASSERT_TRUE(VelModuleLoader::Load(VEL_MODULE_PATH));
    const VelModuleLoadResult result = VelModuleLoader::Load(Fixture("VelFixtureDuplicate"));
    ASSERT_FALSE(result);
    EXPECT_TRUE(Contains(result.Message,
                         "module " + Fixture("VelFixtureDuplicate") + " failed to register:"))
        << result.Message;
    EXPECT_TRUE(Contains(result.Message, "duplicate registration of (VelRmaShader, "
                                         "VelIMaterialEditorDialog)"))
        << result.Message;
    // Both factories are named, the one kept and the one refused, so the clash can be traced to
    // its two classes.
    EXPECT_TRUE(Contains(result.Message, "CreateTIEVelIMaterialEditorDialogVelRmaShaderDialog"))
        << result.Message;
    EXPECT_TRUE(
        Contains(result.Message, "CreateTIEVelIMaterialEditorDialogVelFixtureDuplicateEditor"))
        << result.Message;
    // Its sound first registration went with it; the module's own entry stayed.
    EXPECT_TRUE(VelComponentDictionary::Get().EntriesOf(Fixture("VelFixtureDuplicate")).empty());
    const VelDictionaryEntry* kept =
        VelComponentDictionary::Get().Find("VelRmaShader", IID_VelIMaterialEditorDialog);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ("VelRmaShaderDialog", kept->ClassName);
}

TEST(ModuleName, IsTheFileNameWithoutPrefixAndExtension) {
    EXPECT_EQ("VelFixtureGood", VelModuleLoader::ModuleName(Fixture("VelFixtureGood")));
    // The folder goes, with either slash as separator, then a leading "lib" and the extension with
    // what follows it: "libX.so.1" gives "X". A name with none of these is returned unchanged.
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"/a/b/libVelRmaManagerView.so", "VelRmaManagerView"},
        {"libX.so.1", "X"},
        {"C:\\mods\\VelRmaManagerView.dll", "VelRmaManagerView"},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, VelModuleLoader::ModuleName(c.path)) << c.path;
}

TEST(ModuleFiles, AreNamedAsTheSystemNamesLibrariesAndFoundBesideThePrograms) {
    // The fixtures are built with the system's own library names.
    EXPECT_TRUE(std::filesystem::is_regular_file(Fixture("VelFixtureGood")))
        << Fixture("VelFixtureGood");
    // FileName and ModuleName undo each other for a plain module name.
    EXPECT_EQ("VelFixtureGood",
              VelModuleLoader::ModuleName(VelModuleLoader::FileName("VelFixtureGood")));
    // The running program is a file of the folder ProgramFolder names.
    const std::filesystem::path folder = std::filesystem::u8path(VelModuleLoader::ProgramFolder());
    // Fatal, since an empty folder would leave the next checks without meaning.
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / VEL_TEST_PROGRAM_NAME)) << folder;
}
