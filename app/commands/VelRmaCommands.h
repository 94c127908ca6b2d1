// The commands of velrma. Each command file adds its subcommand to the command line and runs it
// when chosen; main.cpp only lists them.
//
// Every command reports a failure as one line "velrma: ..." on stderr (with file, line and column
// where there are some) and answers a non-zero exit status: 1 for a failure of the session, 2 for
// a usage error (the command line itself is wrong); a session that leaves objects alive says so
// and answers 2 (see CheckNothingLeft).
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

#include <string>
#include <vector>

/// What every command that loads the module and a scene shares: where the module is, and what
/// the options common to such commands say.
struct VelRmaHostOptions {
    std::string ModulePath;
    /// The language of the catalogs (`--language`): the name of the language folder tried
    /// first in each catalog directory (see VelCatalogStore), "" for none.
    std::string Language;
    /// Folders of MaterialX node-definition libraries (--library, repeatable), in order.
    std::vector<std::string> Libraries;
};

/// The module velrma loads unless --module names another: the one installed with it (in the
/// build tree, the one built with it), found relative to the velrma program's own file.
std::string VelRmaDefaultModulePath();

/// Adds the options of VelRmaHostOptions to `command`.
void VelRmaAddHostOptions(CLI::App* command, VelRmaHostOptions& options);
/// Adds `--language LANG` to `command`. Once the command line is parsed, the language chosen
/// (the option, else the environment's, see VelRmaEnvironmentLanguage) is selected in the catalog
/// store; "C", "POSIX" and "" select none. A LANG that cannot name a folder (a path, "..") is a
/// usage error.
void VelRmaAddLanguageOption(CLI::App* command, VelRmaHostOptions& options);
/// The language of the environment: the first of LC_ALL, LC_MESSAGES and LANG that is set and
/// not empty, reduced to its language part ("de" from "de_DE.UTF-8", "pt" from "pt_BR",
/// "sr" from "sr@latin"); "" for "C", "POSIX", none set, or a value that names no folder.
std::string VelRmaEnvironmentLanguage();
/// The language part of a locale name as above ("" for "C" and "POSIX").
std::string VelRmaLanguageOfLocale(const std::string& locale);

/// Prints "velrma: <message>" on stderr, on one line (see VelRmaShownText), and answers 1.
int VelRmaFail(const std::string& message);

/// Prints "velrma: <message> (see velrma --help)" on stderr, on one line, and answers 2: the
/// status of a mistake on the command line.
int VelRmaUsageError(const std::string& message);

/// A check for an option that names a file: an empty name is a usage error.
CLI::Validator VelRmaFileName();
/// Makes an empty value of every option and argument of `app` and of its commands a usage error
/// ("--out: the value is empty"): none of them means anything empty.
void VelRmaRefuseEmptyValues(CLI::App& app);

/// `result`, or 2 (when `result` is 0) after listing on stderr every object still alive: a leak
/// of the module or of the platform.
int VelRmaCheckNothingLeft(int result);

/// A command: adds itself to `app`; once parsed, `Chosen` tells whether it was picked and `Run`
/// does its work and answers the exit status.
struct VelRmaCommand {
    CLI::App* Command = nullptr;
    std::function<int()> Run;
    bool Chosen() const { return Command && Command->parsed(); }
};

VelRmaCommand VelRmaAddModulesCommand(CLI::App& app, VelRmaHostOptions& options);
VelRmaCommand VelRmaAddShowCommand(CLI::App& app, VelRmaHostOptions& options);
VelRmaCommand VelRmaAddRunCommand(CLI::App& app, VelRmaHostOptions& options);
VelRmaCommand VelRmaAddDescribeCommand(CLI::App& app, VelRmaHostOptions& options);
VelRmaCommand VelRmaAddLintCommand(CLI::App& app, VelRmaHostOptions& options);
VelRmaCommand VelRmaAddGuiCommand(CLI::App& app, VelRmaHostOptions& options);
VelRmaCommand VelRmaAddScreenshotCommand(CLI::App& app, VelRmaHostOptions& options);
VelRmaCommand VelRmaAddPreviewCommand(CLI::App& app, VelRmaHostOptions& options);
