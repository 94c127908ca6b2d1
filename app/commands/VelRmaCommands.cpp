#include "app/commands/VelRmaCommands.h"

#include "host/objects/VelModuleLoader.h"
#include "host/objects/VelObjectLedger.h"

#include <filesystem>
#include <iostream>

std::string VelRmaDefaultModulePath() {
    // The build tree has the layout of an installation, so one relative path serves both.
    const std::filesystem::path relative = std::filesystem::u8path(VELRMA_MODULE_FROM_PROGRAM);
    const std::string folder = VelModuleLoader::ProgramFolder();
    if (folder.empty())
        return relative.u8string();
    return (std::filesystem::u8path(folder) / relative).lexically_normal().u8string();
}

void VelRmaAddHostOptions(CLI::App* command, VelRmaHostOptions& options) {
    command->add_option("--module", options.ModulePath, "Path of the module library to load")
        ->capture_default_str();
    command
        ->add_option("--library", options.Libraries,
                     "A folder of MaterialX node-definition libraries (.mtlx files); repeatable")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
}

int VelRmaFail(const std::string& message) {
    std::cerr << "velrma: " << message << "\n";
    return 1;
}

int VelRmaCheckNothingLeft(int result) {
    if (VelObjectLedger::LiveCount() == 0)
        return result;
    std::cerr << "velrma: objects left alive at the end of the session:\n";
    for (const auto& entry : VelObjectLedger::LiveByClass())
        std::cerr << "  " << entry.first << ": " << entry.second << "\n";
    return result == 0 ? 2 : result;
}
