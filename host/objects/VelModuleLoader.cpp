/*
 * Load turns a library path into an entry of a process-wide module list. Opening the library runs
 * its static initialisers, and Load then judges the result by the marker function and by the
 * errors that the component dictionary and the object modeler gained meanwhile. A failure after
 * opening withdraws the registrations and closes the library. On success the entry stays in the
 * list for good, and both Load and Loaded hand out pointers to it.
 */
#include "host/objects/VelModuleLoader.h"

#include "host/objects/VelComponentDictionary.h"
#include "host/objects/VelMetaClass.h"
#include "host/objects/VelModuleLoaderSystem.h"
#include "host/system/VelCatalogStore.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace {
// Entries are held through unique_ptr so that the pointers handed out stay valid when the vector
// grows and moves its elements.
std::vector<std::unique_ptr<VelLoadedModule>>& Modules() {
    static auto* modules = new std::vector<std::unique_ptr<VelLoadedModule>>;
    return *modules;
}

const std::string MarkerPrefix = "ORVANTEK_ZEB2_INTERNAL_";

// The catalogs in the "catalogs" folder beside a module are the texts of its panels: the store
// warns when one of them is looked up and is not on the search path.
void DeclareCatalogs(const std::string& modulePath) {
    const std::filesystem::path folder =
        std::filesystem::u8path(modulePath).parent_path() / "catalogs";
    std::error_code error;
    std::filesystem::directory_iterator files(folder, error);
    // A folder that is missing or cannot be read ends the search quietly; it does not fail the
    // load.
    if (error)
        return;
    for (const std::filesystem::directory_entry& entry : files) {
        const std::string file = entry.path().filename().u8string();
        for (const std::string suffix : {".messages.toml", ".resources.toml"}) {
            // The size test keeps the subtraction from wrapping and passes over a file named just
            // like the suffix. "Panel.messages.toml" has 19 characters and the suffix 14, so the
            // first 5, "Panel", are declared.
            if (file.size() > suffix.size() &&
                file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
                VelCatalogStore::Get().ExpectCatalog(file.substr(0, file.size() - suffix.size()),
                                                     folder.u8string());
        }
    }
}
} // namespace

std::string VelModuleLoader::ModuleName(const std::string& path) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept.
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    // The cut is at the first dot, not the last: "mods/libPanel.so.2" becomes "libPanel" here and
    // "Panel" below.
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    if (name.compare(0, 3, "lib") == 0)
        name.erase(0, 3);
    return name;
}

std::string VelModuleLoader::SymbolName(const void* code) {
    return code ? VelSystemLoader::ExportedName(code) : std::string();
}

void* VelModuleLoader::Symbol(const VelLoadedModule& module, const std::string& name) {
    return module.Handle ? VelSystemLoader::Find(module.Handle, name) : nullptr;
}

std::string VelModuleLoader::FileName(const std::string& name) {
    return VelSystemLoader::Prefix + name + VelSystemLoader::Suffix;
}

std::string VelModuleLoader::ProgramFolder() {
    const std::string program = VelSystemLoader::RunningProgram();
    return program.empty() ? program : std::filesystem::u8path(program).parent_path().u8string();
}

VelModuleLoadResult VelModuleLoader::Load(const std::string& path) {
    VelModuleLoadResult result;
    // Paths are compared as written, so two spellings of one file count as different paths.
    for (const auto& module : Modules()) {
        if (module->Path == path) {
            result.Module = module.get();
            return result;
        }
    }

    VelComponentDictionary& dictionary = VelComponentDictionary::Get();
    // Both lists may hold errors from earlier work. With 2 entries before and 3 after, only the
    // one at index 2 counts against this module.
    const std::size_t errorsBefore = dictionary.Errors().size();
    const std::size_t modelerErrorsBefore = VelObjectModelerErrors().size();
    // Set before Open, because the static initialisers run inside that call. It is the same path
    // that WithdrawModule gets on failure.
    dictionary.SetLoadingModule(path);
    std::string reason;
    void* handle = VelSystemLoader::Open(path, reason);
    dictionary.SetLoadingModule("");
    if (!handle) {
        result.Message = "cannot load module " + path + ": " + reason;
        return result;
    }

    const std::string name = ModuleName(path);
    const std::string marker = MarkerPrefix + name;
    // For use only once the library is open. Withdrawing comes before closing, since registrations
    // may refer to code that Close unmaps.
    auto fail = [&](const std::string& message) {
        // Withdrawn explicitly too: a library that the system cannot unload keeps its statics.
        dictionary.WithdrawModule(path);
        VelSystemLoader::Close(handle);
        result.Message = message;
        return result;
    };
    void* markerSymbol = VelSystemLoader::Find(handle, marker);
    if (!markerSymbol)
        return fail(path + " is not a module: it does not export " + marker);
    const int answer = reinterpret_cast<int (*)()>(markerSymbol)();
    if (answer != 1)
        return fail(path + " is not a module: " + marker + " returned " + std::to_string(answer) +
                    ", not 1");
    // Registration errors, and metaclasses that clash with those of another module.
    std::vector<std::string> problems(dictionary.Errors().begin() + errorsBefore,
                                      dictionary.Errors().end());
    const std::vector<std::string> modelerErrors = VelObjectModelerErrors();
    problems.insert(problems.end(), modelerErrors.begin() + modelerErrorsBefore,
                    modelerErrors.end());
    // A single problem refuses the whole module, but the message lists them all.
    if (!problems.empty()) {
        std::string message = "module " + path + " failed to register:";
        for (const std::string& problem : problems)
            message += "\n  " + problem;
        return fail(message);
    }

    // Done after the last check, so a refused module declares no catalogs.
    DeclareCatalogs(path);
    auto module = std::make_unique<VelLoadedModule>();
    module->Path = path;
    module->Name = name;
    module->Handle = handle;
    // Taken before the move below empties `module`; the entry itself keeps its address.
    result.Module = module.get();
    Modules().push_back(std::move(module));
    return result;
}

std::vector<const VelLoadedModule*> VelModuleLoader::Loaded() {
    std::vector<const VelLoadedModule*> loaded;
    // The returned vector is a snapshot that later loads do not extend.
    for (const auto& module : Modules())
        loaded.push_back(module.get());
    return loaded;
}
