// The commands of velrma. Each command file adds its subcommand to the command line and runs it
// when chosen; main.cpp only lists them.
//
// Every command reports a failure as one line "velrma: ..." on stderr (with file, line and column
// where there are some) and answers a non-zero exit status; a session that leaves objects alive
// says so and answers 2 (see CheckNothingLeft).
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

#include <string>
#include <vector>

/// What every command that loads the module and a scene shares: where the module is, and what
/// the options common to such commands say.
struct VelRmaHostOptions {
    std::string ModulePath;
    /// Folders of MaterialX node-definition libraries (--library, repeatable), in order.
    std::vector<std::string> Libraries;
};

/// The module velrma loads unless --module names another: the one installed with it (in the
/// build tree, the one built with it), found relative to the velrma program's own file.
std::string VelRmaDefaultModulePath();

/// Adds the options of VelRmaHostOptions to `command`.
void VelRmaAddHostOptions(CLI::App* command, VelRmaHostOptions& options);

/// Prints "velrma: <message>" on stderr and answers 1.
int VelRmaFail(const std::string& message);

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
VelRmaCommand VelRmaAddGuiCommand(CLI::App& app, VelRmaHostOptions& options);
VelRmaCommand VelRmaAddScreenshotCommand(CLI::App& app, VelRmaHostOptions& options);
