// A temporary catalog folder for a test: files written into it are what the catalogs read, and
// the catalog store is reset and the folder removed when it goes.
#pragma once

#include "host/system/VelCatalogStore.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempCatalogs {
public:
    TempCatalogs() {
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        Root =
            std::filesystem::temp_directory_path() /
            ("velrma-test-catalogs-" + std::to_string(random()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(Root);
        VelCatalogStore::Get().Reset();
        VelCatalogStore::Get().SetSearchPath({Root.string()});
    }
    ~TempCatalogs() {
        VelCatalogStore::Get().Reset();
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }
    TempCatalogs(const TempCatalogs&) = delete;
    TempCatalogs& operator=(const TempCatalogs&) = delete;

    /// Writes the message catalog `name` (TOML text); the store's cache is dropped.
    void Messages(const std::string& name, const std::string& toml) {
        Write(name + ".messages.toml", toml);
    }
    /// Writes the resource catalog `name` (TOML text); the store's cache is dropped.
    void Resources(const std::string& name, const std::string& toml) {
        Write(name + ".resources.toml", toml);
    }

    const std::filesystem::path& Folder() const { return Root; }

private:
    void Write(const std::string& file, const std::string& toml) {
        std::ofstream(Root / file, std::ios::binary) << toml;
        VelCatalogStore::Get().SetSearchPath({Root.string()});
    }

    std::filesystem::path Root;
};
