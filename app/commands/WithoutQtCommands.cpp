// velrma gui and velrma screenshot in a velrma built without the Qt view (VEL_QT=OFF, as the
// Windows build is): the commands are listed and refuse to run with one message, whatever they
// are given.
#include "app/commands/VelRmaCommands.h"

namespace {

VelRmaCommand WithoutQt(CLI::App& app, const char* name, const char* description) {
    VelRmaCommand command;
    command.Command = app.add_subcommand(name, description);
    command.Command->allow_extras();
    const std::string what = name;
    command.Run = [what] {
        return VelRmaFail(what + ": this velrma was built without the Qt view (VEL_QT=OFF)");
    };
    return command;
}

} // namespace

VelRmaCommand VelRmaAddGuiCommand(CLI::App& app, VelRmaHostOptions&) {
    return WithoutQt(app, "gui", "The desktop editor (not in this build: no Qt view)");
}

VelRmaCommand VelRmaAddScreenshotCommand(CLI::App& app, VelRmaHostOptions&) {
    return WithoutQt(app, "screenshot",
                     "Pictures of the editor windows (not in this build: no Qt view)");
}
