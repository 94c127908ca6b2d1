#include "app/commands/VelRmaCommands.h"

#include "app/script/VelRmaText.h"
#include "host/objects/VelObjectLedger.h"

#include <iostream>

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
    std::cerr << "velrma: " << VelRmaShownText(message) << "\n";
    return 1;
}

int VelRmaUsageError(const std::string& message) {
    std::cerr << "velrma: " << VelRmaShownText(message) << " (see velrma --help)\n";
    return 2;
}

CLI::Validator VelRmaFileName() {
    return CLI::Validator(
        [](std::string& name) { return name.empty() ? std::string("the file name is empty") : ""; },
        "FILE");
}

int VelRmaCheckNothingLeft(int result) {
    if (VelObjectLedger::LiveCount() == 0)
        return result;
    std::cerr << "velrma: objects left alive at the end of the session:\n";
    for (const auto& entry : VelObjectLedger::LiveByClass())
        std::cerr << "  " << entry.first << ": " << entry.second << "\n";
    return result == 0 ? 2 : result;
}
