// velrma modules: the module's registrations, in order.
#include "app/commands/VelRmaCommands.h"

#include "host/objects/VelComponentDictionary.h"
#include "host/objects/VelModuleLoader.h"

#include <algorithm>
#include <iostream>

namespace {

// The dictionary is asked with the path held by the loaded module, not with the path given on the
// command line, so the load has to succeed first.
int ListModules(const std::string& modulePath) {
    const VelModuleLoadResult loaded = VelModuleLoader::Load(modulePath);
    if (!loaded)
        return VelRmaFail(loaded.Message);
    const std::vector<VelDictionaryEntry> entries =
        VelComponentDictionary::Get().EntriesOf(loaded.Module->Path);
    std::cout << "module " << loaded.Module->Name << " (" << loaded.Module->Path
              << "): " << entries.size() << " registrations\n";

    // Both widths start at the size of their heading, so the heading row fits even when there are
    // no registrations.
    std::size_t lateWidth = std::string("late type").size();
    std::size_t interfaceWidth = std::string("interface").size();
    for (const VelDictionaryEntry& entry : entries) {
        lateWidth = std::max(lateWidth, entry.LateType.size());
        interfaceWidth = std::max(interfaceWidth, entry.InterfaceName.size());
    }
    // The widths are subtracted as unsigned numbers, so a text must have been measured above
    // before it is passed here. With a longest late type of 14 characters, the 9 of "late type"
    // are followed by 14 - 9 + 2 = 7 spaces.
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

VelRmaCommand VelRmaAddModulesCommand(CLI::App& app, VelRmaHostOptions& options) {
    VelRmaCommand command;
    command.Command =
        app.add_subcommand("modules", "Load the module and list its registrations, in order");
    command.Command
        ->add_option("--module", options.ModulePath, "Path of the module library to load")
        ->capture_default_str();
    // No scene is read here, so only the language option is added, not the full set of host
    // options with its libraries.
    VelRmaAddLanguageOption(command.Command, options);
    command.Run = [&options] { return ListModules(options.ModulePath); };
    return command;
}
