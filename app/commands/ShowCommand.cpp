// velrma show: opens the material editor of a shader of a scene and prints its panels.
#include "app/commands/VelRmaCommands.h"

#include "app/session/VelRmaSession.h"
#include "host/model/VelRmaShaderObject.h"

#include <iostream>
#include <memory>

namespace {

struct ShowOptions {
    std::string Scene;
    std::string Shader;
    bool Json = false;
};

// Opens one editor and prints it while the session still holds its windows. The block then ends
// the session, so that the final check counts only what outlived it.
int Show(const VelRmaHostOptions& host, const ShowOptions& show) {
    {
        VelRmaSession session(std::cout);
        std::string message;
        if (!session.LoadModule(host.ModulePath, message) ||
            !session.LoadScene(show.Scene, message, host.Libraries))
            return VelRmaFail(message);
        std::string name = show.Shader;
        // Without --shader the default shader is turned into its object name, so both cases go
        // through the same OpenEditor call. A scene with no such shader is a failure, not an empty
        // listing.
        if (name.empty()) {
            const VelRmaShaderObject* first = session.DefaultShader();
            if (!first)
                return VelRmaFail(show.Scene + ": the scene has no material with a shader to show");
            name = first->GetObjectName().Str();
        }
        // The message of OpenEditor does not have to name the scene, since its path is put in
        // front here.
        if (!session.OpenEditor(name, message))
            return VelRmaFail(show.Scene + ": " + message);
        session.PrintWindows(show.Json);
    }
    // Reached only when the panels were printed; the earlier failures return 1 directly, without
    // this check.
    return VelRmaCheckNothingLeft(0);
}

} // namespace

VelRmaCommand VelRmaAddShowCommand(CLI::App& app, VelRmaHostOptions& options) {
    // Shared with Run, because the options bound below refer to these fields when the command line
    // is parsed, after this function has ended.
    auto show = std::make_shared<ShowOptions>();
    VelRmaCommand command;
    command.Command = app.add_subcommand(
        "show", "Open the material editor of a shader of a scene and print its panels");
    command.Command
        ->add_option("SCENE", show->Scene, "The scene file (JSON), or a MaterialX document (.mtlx)")
        ->required();
    command.Command->add_option("--shader", show->Shader,
                                "The shader to edit (display name or name; default: the first "
                                "material's first shader)");
    command.Command->add_flag("--json", show->Json, "Print the widget trees as JSON");
    VelRmaAddHostOptions(command.Command, options);
    command.Run = [&options, show] { return Show(options, *show); };
    return command;
}
