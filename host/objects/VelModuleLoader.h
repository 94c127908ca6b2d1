// Module loading: opens a module library from disk, which runs its static initialisers (its
// registrations in the component dictionary), and checks that it is a module.
//
// A module file is named lib<Name>.so (<Name>.dll on Windows) and exports the marker function
// ORVANTEK_ZEB2_INTERNAL_<Name>, which returns 1. Load checks one thing at a time and stops at
// the first failure, with a message that names the path:
//   "cannot load module PATH: <the loader's own message>" (dlerror(), or on Windows the text
//   that FormatMessage gives for LoadLibraryW's error)
//   "PATH is not a module: it does not export ORVANTEK_ZEB2_INTERNAL_<Name>"
//   "PATH is not a module: ORVANTEK_ZEB2_INTERNAL_<Name> returned N, not 1"
//   "module PATH failed to register: <each registration error>" (refused dictionary entries,
//   and metaclasses that clash with classes of the same name made before)
// A library that fails a check after it was opened is closed again, which withdraws whatever it
// registered. Loading a path that is already loaded returns the loaded module.
//
// A path with a '/' (or '\' on Windows) is opened as written, relative to the current folder
// when it is relative; a bare file name is looked for by the system's own rules (dlopen: the
// program's run path, LD_LIBRARY_PATH, the ld.so cache, /lib and /usr/lib; LoadLibraryW: the
// program's folder, the system folders, PATH). A module loaded successfully has the catalogs in
// the "catalogs" folder beside it declared to the catalog store (VelCatalogStore::ExpectCatalog).
//
// Paths are UTF-8 (on Windows they are converted to UTF-16 for LoadLibraryW). The system calls
// are behind VelModuleLoaderSystem.h, the one place of the platform layer that knows which
// system loader it runs on.
#pragma once

#include "host/HostExport.h"

#include <string>
#include <vector>

/// One loaded module. Modules stay loaded until the process ends: extension objects and
/// adapters built from a module's code may be alive anywhere.
struct VEL_HOST_API VelLoadedModule {
    std::string Path;
    std::string Name;
    void* Handle = nullptr;
};

/// The outcome of a load: the module, or why there is none.
struct VEL_HOST_API VelModuleLoadResult {
    const VelLoadedModule* Module = nullptr;
    std::string Message;
    explicit operator bool() const { return Module != nullptr; }
};

class VEL_HOST_API VelModuleLoader {
public:
    static VelModuleLoadResult Load(const std::string& path);
    /// The modules loaded so far, in load order.
    static std::vector<const VelLoadedModule*> Loaded();
    /// The module name of a module file path: the file name without "lib" and its extension.
    static std::string ModuleName(const std::string& path);
    /// The exported symbol that `code` is the start of, or "" when it is not one.
    static std::string SymbolName(const void* code);
    /// The address of the symbol `name` exported by `module`, or null when it exports none.
    static void* Symbol(const VelLoadedModule& module, const std::string& name);
    /// The file name of the module called `name` on this system: "lib<name>.so", or
    /// "<name>.dll" on Windows.
    static std::string FileName(const std::string& name);
    /// The folder of the running program's file, or "" when the system does not tell.
    static std::string ProgramFolder();
};
