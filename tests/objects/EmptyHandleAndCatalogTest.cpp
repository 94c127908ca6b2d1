// What the platform says when a host forgets a step: an interface handle that stays empty says
// why (no module loaded, no loaded module registering the interface, the late types that have
// it), and the catalogs a loaded module brings warn once when they are not on the search path.
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/interfaces/VelIRmaMappingManipulatorMaterial.h"
#include "host/objects/VelHandle.h"
#include "host/objects/VelModuleLoader.h"
#include "host/system/VelCatalogStore.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace {
const std::string FixtureDir = VEL_FIXTURE_DIR;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The message of the error raised by a call through a handle of I made on `object`.
template <class I> std::string EmptyHandleMessage(VelBaseUnknown* object) {
    VelHandle<I> handle(object);
    EXPECT_FALSE(handle);
    try {
        handle->AddRef();
    } catch (const VelNullHandleError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no error raised";
    return "";
}

using EmptyHandles = LedgerTest;

// The catalog store of the process, quiet and emptied again after each test.
class ModuleCatalogs : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        VelCatalogStore::Get().Reset();
        VelCatalogStore::Get().SetWarningSink(&Warnings);
    }
    void TearDown() override {
        VelCatalogStore::Get().SetWarningSink(&std::cerr);
        VelCatalogStore::Get().Reset();
        LedgerTest::TearDown();
    }
    std::ostringstream Warnings;
};
} // namespace

// Each state of the process in turn: nothing loaded, then a module that registers the editor
// interface for another late type.
TEST_F(EmptyHandles, SayWhyTheInterfaceIsMissing) {
    auto* shader = new TestObject("VelRmaShader");
    ASSERT_TRUE(VelModuleLoader::Loaded().empty());
    std::string message = EmptyHandleMessage<VelIMaterialEditorDialog>(shader);
    EXPECT_TRUE(Contains(message, "call through an empty VelIMaterialEditorDialog_var handle: no "
                                  "module is loaded (VelModuleLoader::Load)"))
        << message;

    const std::string good = FixtureDir + "/" + VelModuleLoader::FileName("VelFixtureGood");
    ASSERT_TRUE(VelModuleLoader::Load(good));
    struct Case {
        std::string message;
        std::string expected;
    } cases[] = {
        {EmptyHandleMessage<VelIMaterialEditorDialog>(shader),
         "the object was null or of a late type that has no VelIMaterialEditorDialog (the "
         "component dictionary has it for VelFixtureThing)"},
        {EmptyHandleMessage<VelIMaterialEditorDialog>(nullptr),
         "the component dictionary has it for VelFixtureThing"},
        {EmptyHandleMessage<VelIRmaMappingManipulatorMaterial>(shader),
         "no loaded module registers VelIRmaMappingManipulatorMaterial (loaded: " + good + ")"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Contains(c.message, c.expected)) << c.message;
    shader->Release();
}

TEST_F(ModuleCatalogs, MissingFromTheSearchPathWarnOnceNamingTheFoldersSearched) {
    const VelModuleLoadResult loaded = VelModuleLoader::Load(VEL_MODULE_PATH);
    ASSERT_TRUE(loaded) << loaded.Message;
    const std::string moduleCatalogs =
        (std::filesystem::u8path(VEL_MODULE_PATH).parent_path() / "catalogs").u8string();
    VelCatalogStore& store = VelCatalogStore::Get();
    store.SetSearchPath({FixtureDir});

    EXPECT_EQ(nullptr, store.FindMessage("VelRmaShaderFrame", "ConnectNew.Title"));
    EXPECT_EQ("warning: catalog 'VelRmaShaderFrame' of the module in " + moduleCatalogs +
                  " is not found (searched: " + FixtureDir +
                  "); the module's panels show empty texts until that folder is on the catalog "
                  "search path\n",
              Warnings.str());
    // Once for the module: not again, nor for its other catalog, nor for a catalog of no module.
    store.SetSearchPath({FixtureDir, ""});
    store.FindMessage("VelRmaShaderFrame", "ConnectNew.Title");
    store.FindResource("VelRmaConnectionDialog", "Width");
    store.FindMessage("NoModuleBringsThis", "Label");
    const std::string warned = Warnings.str();
    EXPECT_EQ(1, std::count(warned.begin(), warned.end(), '\n')) << warned;

    // Found: no warning, also after Reset (which lets the module warn again).
    Warnings.str("");
    store.Reset();
    store.SetSearchPath({moduleCatalogs});
    EXPECT_TRUE(store.Load("VelRmaShaderFrame").Ok);
    EXPECT_TRUE(store.Load("VelRmaConnectionDialog").Ok);
    EXPECT_EQ("", Warnings.str());
    store.SetSearchPath({});
    store.FindMessage("VelRmaConnectionDialog", "Title");
    const std::string expected = "catalog 'VelRmaConnectionDialog' of the module in " +
                                 moduleCatalogs + " is not found (searched: (empty search path))";
    EXPECT_TRUE(Contains(Warnings.str(), expected)) << Warnings.str();
}
