// velrma: the reference host of the rendering-material UI module.
//
//   velrma modules [--module PATH]                 the module's registrations, in order
//   velrma show SCENE [--shader NAME] [--json]     opens a shader's editor and prints the panels
//   velrma run SCENE SCRIPT [--save OUT]           plays a scripted session
//   velrma gui SCENE [--shader NAME]               the desktop editor
//   velrma screenshot SCENE [SCRIPT] --out DIR     pictures of the editor windows
//   SCENE is a scene file or a MaterialX document (.mtlx, with --library DIR for its definitions)
//
// Each command lives in app/commands/; see VelRmaCommands.h for how they report failures.
#include "app/commands/VelRmaCommands.h"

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
        VelRmaAddScreenshotCommand(app, options),
    };

    CLI11_PARSE(app, argc, argv);
    for (const VelRmaCommand& command : commands)
        if (command.Chosen())
            return command.Run();
    return 0;
}
