/*
 * Holds what the commands share: common options, the choice of language, error reporting and the
 * check for leftover objects. Options are bound by reference to one VelRmaHostOptions, which must
 * outlive parsing and running. When a command has been parsed, its callback settles the language
 * and hands it to the catalog store, before the command's work loads anything. The failure helpers
 * print one line and return the exit status, so a command can return their result directly.
 */
#include "app/commands/VelRmaCommands.h"

#include "app/script/VelRmaText.h"
#include "host/objects/VelModuleLoader.h"
#include "host/objects/VelObjectLedger.h"
#include "host/system/VelCatalogStore.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

std::string VelRmaDefaultModulePath() {
    // The build tree has the layout of an installation, so one relative path serves both.
    const std::filesystem::path relative = std::filesystem::u8path(VELRMA_MODULE_FROM_PROGRAM);
    const std::string folder = VelModuleLoader::ProgramFolder();
    // Without a program folder the path stays relative and depends on the current directory.
    if (folder.empty())
        return relative.u8string();
    // Normalizing works on the text alone: a folder "/opt/bin" with "../lib/m.so" gives
    // "/opt/lib/m.so", whether or not the file exists.
    return (std::filesystem::u8path(folder) / relative).lexically_normal().u8string();
}

void VelRmaAddHostOptions(CLI::App* command, VelRmaHostOptions& options) {
    command->add_option("--module", options.ModulePath, "Path of the module library to load")
        ->capture_default_str();
    // Each --library takes exactly one value, so in "--library defs ball.json" the scene is not
    // swallowed as a second folder; repeated uses add up.
    command
        ->add_option("--library", options.Libraries,
                     "A folder of MaterialX node-definition libraries (.mtlx files); repeatable")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
    VelRmaAddLanguageOption(command, options);
}

std::string VelRmaLanguageOfLocale(const std::string& locale) {
    // With no separator the whole text is kept. "C.UTF-8" is cut to "C" and so gives no language.
    const std::string language = locale.substr(0, locale.find_first_of("_.@"));
    if (language == "C" || language == "POSIX" || !VelCatalogStore::IsPlainName(language))
        return std::string();
    return language;
}

std::string VelRmaEnvironmentLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable with a value decides, even when it yields no language: LC_ALL=C hides
        // LANG=de_DE.
        if (value && *value)
            return VelRmaLanguageOfLocale(value);
    }
    return std::string();
}

void VelRmaAddLanguageOption(CLI::App* command, VelRmaHostOptions& options) {
    command
        ->add_option("--language", options.Language,
                     "Language of the catalogs: the language folder tried first (default: the "
                     "environment's, from LC_ALL, LC_MESSAGES or LANG)")
        ->check(
            [](const std::string& language) {
                return language.empty() || VelCatalogStore::IsPlainName(language)
                           ? std::string()
                           : "'" + language + "' cannot name a language folder";
            },
            "LANG");
    // Counting the uses tells an absent option from a given one; only an absent one falls back to
    // the environment.
    command->parse_complete_callback([command, &options] {
        if (command->count("--language") == 0)
            options.Language = VelRmaEnvironmentLanguage();
        else if (options.Language == "C" || options.Language == "POSIX")
            options.Language.clear();
        VelCatalogStore::Get().SetLanguage(options.Language);
    });
}

int VelRmaFail(const std::string& message) {
    std::cerr << "velrma: " << VelRmaShownText(message) << "\n";
    return 1;
}

int VelRmaUsageError(const std::string& message) {
    std::cerr << "velrma: " << VelRmaShownText(message) << " (see velrma --help)\n";
    return 2;
}

void VelRmaRefuseEmptyValues(CLI::App& app) {
    const CLI::Validator nonEmpty(
        [](std::string& value) { return value.empty() ? std::string("the value is empty") : ""; },
        "");
    // Flags have type size 0 and take no value, so they are passed over, as are the help options.
    for (CLI::Option* option : app.get_options())
        if (option->get_type_size() != 0 && option->get_name() != "--help" &&
            option->get_name() != "--help-all")
            option->check(nonEmpty);
    // The empty filter returns all subcommands, not just parsed ones, so this must run after they
    // are added and before parsing.
    for (CLI::App* command : app.get_subcommands({}))
        VelRmaRefuseEmptyValues(*command);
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
    // Leftover objects turn 0 into 2, but an earlier failure keeps its own status.
    return result == 0 ? 2 : result;
}
