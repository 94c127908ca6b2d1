// velrma: the reference host of the rendering-material UI module.
//
//   velrma modules [--module PATH]   loads the module and lists what it registered, in order.
#include "host/objects/VelComponentDictionary.h"
#include "host/objects/VelModuleLoader.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

int ListModules(const std::string& modulePath) {
    const VelModuleLoadResult loaded = VelModuleLoader::Load(modulePath);
    if (!loaded) {
        std::cerr << "velrma: " << loaded.Message << "\n";
        return 1;
    }
    const std::vector<VelDictionaryEntry> entries =
        VelComponentDictionary::Get().EntriesOf(loaded.Module->Path);
    std::cout << "module " << loaded.Module->Name << " (" << loaded.Module->Path
              << "): " << entries.size() << " registrations\n";

    std::size_t lateWidth = std::string("late type").size();
    std::size_t interfaceWidth = std::string("interface").size();
    for (const VelDictionaryEntry& entry : entries) {
        lateWidth = std::max(lateWidth, entry.LateType.size());
        interfaceWidth = std::max(interfaceWidth, entry.InterfaceName.size());
    }
    auto row = [&](const std::string& number, const std::string& lateType,
                   const std::string& interfaceName, const std::string& factory) {
        std::cout << "  " << number << std::string(4 - number.size(), ' ') << lateType
                  << std::string(lateWidth - lateType.size() + 2, ' ') << interfaceName
                  << std::string(interfaceWidth - interfaceName.size() + 2, ' ') << factory << "\n";
    };
    row("#", "late type", "interface", "factory");
    int number = 0;
    for (const VelDictionaryEntry& entry : entries)
        row(std::to_string(++number), entry.LateType, entry.InterfaceName,
            entry.FactoryName.empty() ? "(not exported)" : entry.FactoryName);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"velrma: the reference host of the rendering-material UI module"};
    app.require_subcommand(1);

    std::string modulePath = VELRMA_DEFAULT_MODULE;
    CLI::App* modules =
        app.add_subcommand("modules", "Load the module and list its registrations, in order");
    modules->add_option("--module", modulePath, "Path of the module library to load")
        ->capture_default_str();

    CLI11_PARSE(app, argc, argv);
    if (*modules)
        return ListModules(modulePath);
    return 0;
}
