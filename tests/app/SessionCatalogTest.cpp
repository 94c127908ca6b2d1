// A session as velrma runs it: the scene's catalogs come first on the search path, the module's
// own are appended after the scene is loaded. Whatever the order of those changes, every catalog
// file is parsed once, and opening editors parses nothing again.
#include "app/session/VelRmaSession.h"
#include "host/objects/VelModuleLoader.h"
#include "host/system/VelCatalogStore.h"
#include "tests/support/TestObjects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace {

using SessionCatalogs = LedgerTest;

TEST_F(SessionCatalogs, EveryCatalogFileIsParsedOncePerProcess) {
    VelCatalogStore::Get().Reset();
    {
        std::ostringstream out;
        VelRmaSession session(out);
        std::string message;
        ASSERT_TRUE(session.LoadModule(VEL_MODULE_PATH, message)) << message;
        ASSERT_TRUE(session.LoadScene(VEL_EXAMPLES "/materials.json", message)) << message;
        // Loading checked the scene's catalogs; appending the module's folder kept them.
        const std::vector<std::string> loaded = VelCatalogStore::Get().ReadFiles();
        const std::size_t parsedByTheLoad = loaded.size();
        EXPECT_NE(0u, parsedByTheLoad);
        for (const char* shader : {"Surface", "Legs", "Surface"})
            ASSERT_TRUE(session.OpenEditor(shader, message)) << message;

        const std::vector<std::string> read = VelCatalogStore::Get().ReadFiles();
        const std::set<std::string> distinct(read.begin(), read.end());
        EXPECT_EQ(distinct.size(), read.size()) << ::testing::PrintToString(read);
        ASSERT_LE(parsedByTheLoad, read.size());
        EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), read.begin()));
        // The scene's catalogs and the module's own were both read.
        auto named = [&distinct](const std::string& file) {
            for (const std::string& path : distinct)
                if (std::filesystem::path(path).filename() == file)
                    return true;
            return false;
        };
        EXPECT_TRUE(named("Surface.messages.toml"));
        EXPECT_TRUE(named("VelRmaShaderFrame.messages.toml"));
    }
    VelCatalogStore::Get().Reset();
}

} // namespace
