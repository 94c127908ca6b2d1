// velrma run: plays a scripted editor session on a scene.
#include "app/commands/VelRmaCommands.h"

#include "app/script/VelRmaScript.h"
#include "app/script/VelRmaText.h"
#include "app/session/VelRmaSession.h"

#include <iostream>
#include <memory>

namespace {

struct RunOptions {
    std::string Scene;
    std::string Script;
    // Empty when the model is not to be written.
    std::string Save;
};

// The script is parsed before the session is made, so a script with an error is reported without
// loading the module or the scene. The inner block destroys the session before the objects left
// alive are counted.
int Run(const VelRmaHostOptions& host, const RunOptions& run) {
    {
        const VelRmaScriptParseResult parsed = VelRmaParseScriptFile(run.Script);
        if (!parsed.Ok)
            return VelRmaFail(parsed.Message);
        VelRmaSession session(std::cout);
        std::string message;
        if (!session.LoadModule(host.ModulePath, message) ||
            !session.LoadScene(run.Scene, message, host.Libraries))
            return VelRmaFail(message);
        // A script that fails ends the command here, so --save writes nothing of a half-played
        // session.
        if (!session.Run(parsed.Script, message))
            return VelRmaFail(message);
        if (!run.Save.empty()) {
            // After a successful save a message that is not empty is taken as a notice, so text
            // from an earlier step must not remain in it.
            message.clear();
            if (!session.Save(run.Save, message))
                return VelRmaFail(message);
            // A notice goes to stderr but does not change the exit status.
            if (!message.empty())
                std::cerr << "velrma: " << VelRmaShownText(message) << "\n";
        }
    }
    return VelRmaCheckNothingLeft(0);
}

} // namespace

VelRmaCommand VelRmaAddRunCommand(CLI::App& app, VelRmaHostOptions& options) {
    auto run = std::make_shared<RunOptions>();
    VelRmaCommand command;
    command.Command = app.add_subcommand("run", "Play a scripted editor session on a scene");
    command.Command
        ->add_option("SCENE", run->Scene, "The scene file (JSON), or a MaterialX document (.mtlx)")
        ->required();
    command.Command->add_option("SCRIPT", run->Script, "The script (see docs/script-language.md)")
        ->required();
    // An empty name is refused while parsing, so an empty Save later means that the option was not
    // given.
    command.Command->add_option("--save", run->Save, "Write the resulting model as a scene file")
        ->check(VelRmaFileName());
    VelRmaAddHostOptions(command.Command, options);
    command.Run = [&options, run] { return Run(options, *run); };
    return command;
}
