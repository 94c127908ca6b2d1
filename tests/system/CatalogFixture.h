// Test fixture for the catalogs: a fresh temporary directory per test, and a store reset before
// and after each test so no test sees another's cache, settings or errors.
#pragma once

#include "host/system/VelCatalogStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class CatalogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        VelCatalogStore::Get().Reset();
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        Root = std::filesystem::temp_directory_path() /
               ("vel-catalog-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(Root);
    }

    void TearDown() override {
        VelCatalogStore::Get().Reset();
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }

    /// Writes `content` to `relative` under the test directory, creating the folders, and
    /// returns the full path as the store spells it.
    std::string Write(const std::string& relative, const std::string& content) {
        // In the system's own spelling (backslashes on Windows), as the store reports paths.
        const std::filesystem::path path = (Root / relative).make_preferred();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    /// The full path of a directory under the test directory, created if needed.
    std::string Dir(const std::string& relative) {
        const std::filesystem::path path = (Root / relative).make_preferred();
        std::filesystem::create_directories(path);
        return path.string();
    }

    /// Sets the search path to the single directory `relative` under the test directory.
    std::string UseDir(const std::string& relative) {
        const std::string dir = Dir(relative);
        VelCatalogStore::Get().SetSearchPath({dir});
        return dir;
    }

    static VelCatalogStore& Store() { return VelCatalogStore::Get(); }

    /// The message text, or "<null>" when absent, for readable assertions.
    static std::string Message(const std::string& name, const std::string& key) {
        const std::string* text = Store().FindMessage(name, key);
        return text ? *text : "<null>";
    }

    static std::string Resource(const std::string& name, const std::string& key) {
        const std::string* text = Store().FindResource(name, key);
        return text ? *text : "<null>";
    }

    std::filesystem::path Root;
};
