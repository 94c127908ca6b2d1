// What the fuzz targets share: a private folder for the files they write, and a check that
// stops the run with a message (libFuzzer then saves the input that caused it).
#pragma once

#include "host/objects/VelObjectLedger.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fuzz {

/// Stops the run when `condition` is false, printing `what`.
inline void Require(bool condition, const std::string& what) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

/// A folder of this process, removed when the process ends.
inline const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("velrma-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return path;
    }();
    return folder;
}

inline std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = Folder() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path.string();
}

inline std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Stops the run when objects of the platform or the module are still alive.
inline void RequireNothingAlive() {
    if (VelObjectLedger::LiveCount() == 0)
        return;
    std::string alive;
    for (const auto& entry : VelObjectLedger::LiveByClass())
        alive += " " + entry.first + ":" + std::to_string(entry.second);
    Require(false, "objects left alive:" + alive);
}

} // namespace fuzz
