// velrma screenshot: plays a script on the offscreen platform and writes a picture of every open
// window, so the editors can be seen without a display.
#include "app/commands/VelRmaCommands.h"

#include "app/gui/VelRmaPanelRows.h"
#include "app/script/VelRmaScript.h"
#include "app/session/VelRmaSession.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/qt/VelQtScreenshots.h"
#include "host/qt/VelQtView.h"

#include <QApplication>
#include <QFileInfo>

#include <iostream>
#include <memory>

namespace {

struct ScreenshotOptions {
    std::string Scene;
    std::string Script;
    std::string Out;
    std::string Shader;
    std::string Filter;
    double Scale = 1.0;
};

int Screenshot(const VelRmaHostOptions& host, const ScreenshotOptions& shot) {
    if (!(shot.Scale >= 0.5 && shot.Scale <= 8))
        return VelRmaFail("--scale must be between 0.5 and 8");
    VelRmaScript script;
    if (!shot.Script.empty()) {
        VelRmaScriptParseResult parsed = VelRmaParseScriptFile(shot.Script);
        if (!parsed.Ok)
            return VelRmaFail(parsed.Message);
        script = std::move(parsed.Script);
    }
    // Pictures never need a display, and are drawn at the asked scale (an offscreen platform
    // already asked for, with its options such as a screen of another size, is kept).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(shot.Scale));
    VelQtScreenshots::QuietOffscreenRemarks();
    {
        static int argc = 1;
        static char name[] = "velrma";
        static char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        VelQtView view;
        VelRmaSession session(std::cout);
        // Panels as the desktop editor shows them: in sections, with their filter.
        view.SetPanelRows(VelRmaPanelRows([&session] { return &session; }));
        // The view's icons are found on the catalog search path, which the host sets.
        session.AddCatalogFolder(view.GetResourceFolder().toStdString());
        std::string message;
        if (!session.LoadModule(host.ModulePath, message) ||
            !session.LoadScene(shot.Scene, message, host.Libraries))
            return VelRmaFail(message);
        view.SetImageFolder(QFileInfo(QString::fromStdString(shot.Scene)).absolutePath());
        if (shot.Script.empty() || !shot.Shader.empty()) {
            std::string shader = shot.Shader;
            if (shader.empty()) {
                const VelRmaShaderObject* first = session.DefaultShader();
                if (!first)
                    return VelRmaFail(shot.Scene +
                                      ": the scene has no material with a shader to show");
                shader = first->GetObjectName().Str();
            }
            if (!session.OpenEditor(shader, message))
                return VelRmaFail(shot.Scene + ": " + message);
        }
        if (!shot.Script.empty() && !session.Run(script, message))
            return VelRmaFail(message);
        if (!shot.Filter.empty())
            for (QWidget* window : view.Windows())
                view.SetFilter(window, QString::fromStdString(shot.Filter));
        QString error;
        const QStringList written =
            VelQtScreenshots::WriteAll(view, QString::fromStdString(shot.Out), error);
        for (const QString& file : written)
            std::cout << "wrote " << file.toStdString() << "\n";
        if (!error.isEmpty())
            return VelRmaFail(error.toStdString());
        if (written.isEmpty())
            return VelRmaFail("no window is open: nothing to take a picture of");
    }
    return VelRmaCheckNothingLeft(0);
}

} // namespace

VelRmaCommand VelRmaAddScreenshotCommand(CLI::App& app, VelRmaHostOptions& options) {
    auto shot = std::make_shared<ScreenshotOptions>();
    VelRmaCommand command;
    command.Command = app.add_subcommand(
        "screenshot", "Play a script offscreen and write a PNG picture of every open window");
    command.Command->add_option("SCENE", shot->Scene, "The scene file (JSON)")->required();
    command.Command->add_option("SCRIPT", shot->Script,
                                "A script to play first (see docs/script-language.md); without "
                                "one, the editor of --shader (or of the first shader) is shown");
    command.Command->add_option("--out", shot->Out, "The folder the pictures go to")->required();
    command.Command->add_option("--shader", shot->Shader,
                                "Open the editor of this shader before the script");
    command.Command->add_option("--filter", shot->Filter,
                                "Filter the panels of the windows by this text, as typed in "
                                "their filter field");
    command.Command->add_option("--scale", shot->Scale, "Scale factor of the pictures (0.5 to 8)")
        ->capture_default_str();
    VelRmaAddHostOptions(command.Command, options);
    command.Run = [&options, shot] { return Screenshot(options, *shot); };
    return command;
}
