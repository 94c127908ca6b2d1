// velrma: the reference host of the rendering-material UI module.
//
//   velrma modules [--module PATH]                 the module's registrations, in order
//   velrma show SCENE [--shader NAME] [--json]     opens a shader's editor and prints the panels
//   velrma run SCENE SCRIPT [--save OUT]           plays a scripted session
//   velrma describe SCENE [SHADER] [--json]        what the module answers for each parameter
//   velrma lint SCENE                              problems in the catalogs a scene uses
//   velrma gui SCENE [--shader NAME]               the desktop editor
//   velrma screenshot SCENE [SCRIPT] --out DIR     pictures of the editor windows
//   velrma preview SCENE --out FILE.png            the material drawn on a sphere (plane, cube)
//   SCENE is a scene file or a MaterialX document (.mtlx, with --library DIR for its definitions)
//
// Each command lives in app/commands/; see VelRmaCommands.h for how they report failures. A
// mistake on the command line itself (no command, an unknown option, a missing or empty argument)
// is a usage error: one line on stderr and exit status 2; --help prints the help and exits 0.
#include "app/commands/VelRmaCommands.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    CLI::App app{"velrma: the reference host of the rendering-material UI module"};
    app.require_subcommand(1);
    // Options are "--name" everywhere: on Windows too, a word starting with '/' is a path.
    app.allow_windows_style_options(false);
    VelRmaHostOptions options;
    options.ModulePath = VelRmaDefaultModulePath();

    const std::vector<VelRmaCommand> commands = {
        VelRmaAddModulesCommand(app, options),    VelRmaAddShowCommand(app, options),
        VelRmaAddRunCommand(app, options),        VelRmaAddGuiCommand(app, options),
        VelRmaAddScreenshotCommand(app, options), VelRmaAddDescribeCommand(app, options),
        VelRmaAddLintCommand(app, options),       VelRmaAddPreviewCommand(app, options),
    };

    VelRmaRefuseEmptyValues(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(error); // --help, --help-all
        // CLI11 reports a word that names no command as a missing command; say what it is.
        if (app.get_subcommands().empty() && argc > 1 && argv[1][0] != '-') {
            std::string names;
            for (const VelRmaCommand& command : commands)
                names += (names.empty() ? "" : ", ") + command.Command->get_name();
            return VelRmaUsageError("unknown command '" + std::string(argv[1]) +
                                    "' (the commands are " + names + ")");
        }
        return VelRmaUsageError(error.what());
    }
    for (const VelRmaCommand& command : commands)
        if (command.Chosen())
            return command.Run();
    return 0;
}
