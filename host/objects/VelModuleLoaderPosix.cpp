// The POSIX loader: dlopen, dlsym, dlclose and dladdr; messages come from dlerror().
#include "host/objects/VelModuleLoaderSystem.h"

#include <dlfcn.h>

#include <filesystem>

namespace VelSystemLoader {
void* Open(const std::string& path, std::string& reason) {
    // Clears any older message, so that the one read below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the module's symbols from resolving those of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* message = dlerror();
        reason = message ? message : "unknown error";
    }
    return handle;
}

void* Find(void* handle, const std::string& name) {
    return dlsym(handle, name.c_str());
}

void Close(void* handle) {
    dlclose(handle);
}

std::string ExportedName(const void* code) {
    Dl_info info{};
    // dladdr also answers for addresses inside a function, so the start address must match
    // exactly.
    if (!dladdr(code, &info) || !info.dli_sname || info.dli_saddr != code)
        return "";
    return info.dli_sname;
}

std::string RunningProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}

const char* const Prefix = "lib";
const char* const Suffix = ".so";
} // namespace VelSystemLoader
