// velrma screenshot: plays a script and writes a picture of every open window as the desktop
// editor shows it, a shader editor with its preview pane beside the panel. The windows are drawn
// offscreen, never shown on a screen; the preview needs OpenGL, which only a display gives
// (DISPLAY, or Xvfb): without one, each pane says why in one line and so does the command.
#include "app/commands/VelRmaCommands.h"

#include "app/gui/VelRmaPanelRows.h"
#include "app/gui/VelRmaPreviews.h"
#include "app/script/VelRmaScript.h"
#include "app/session/VelRmaSession.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/preview/VelPreviewPane.h"
#include "host/qt/VelQtScreenshots.h"
#include "host/qt/VelQtView.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include <iostream>
#include <memory>
#include <vector>

namespace {

// The preview panes of the pictures: they go before the session whose scene they follow, and the
// renderer they share before the application.
struct Panes {
    std::vector<QPointer<VelPreviewPane>> Shown;
    Panes() = default;
    Panes(const Panes&) = delete;
    Panes& operator=(const Panes&) = delete;
    ~Panes() {
        for (QPointer<VelPreviewPane>& pane : Shown)
            delete pane.data();
        VelPreviewPane::ReleaseSharedRenderer();
    }
};

// Whether a display is there for the preview's OpenGL (and not another platform asked for).
bool OnDisplay() {
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           (!qEnvironmentVariableIsEmpty("DISPLAY") ||
            !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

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
    // Pictures need no display, and are drawn at the asked scale; with one, the preview panes
    // are drawn there (the windows are not shown on it).
    const bool display = OnDisplay();
    if (!display && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(shot.Scale));
    VelQtScreenshots::QuietOffscreenRemarks();
    {
        static int argc = 1;
        static char name[] = "velrma";
        static char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        VelQtView view;
        if (display)
            QObject::connect(&view, &VelQtView::WindowMade, [](const VelDialog*, QWidget* window) {
                window->setAttribute(Qt::WA_DontShowOnScreen);
            });
        VelRmaSession session(std::cout);
        // Panels as the desktop editor shows them: in sections, with their filter.
        view.SetPanelRows(VelRmaPanelRows([&session] { return &session; }));
        Panes panes;
        // The view's icons are found on the catalog search path, which the host sets.
        session.AddCatalogFolder(view.GetResourceFolder().toStdString());
        std::string message;
        if (!session.LoadModule(host.ModulePath, message) ||
            !session.LoadScene(shot.Scene, message, host.Libraries))
            return VelRmaFail(message);
        const QString imageFolder = QFileInfo(QString::fromStdString(shot.Scene)).absolutePath();
        view.SetImageFolder(imageFolder);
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
        // Each shader editor with its preview pane, drawn now, as the desktop editor shows it.
        QString missing;
        for (VelRmaEditorWindow* editor : session.GetWindows().GetWindows())
            if (VelPreviewPane* pane =
                    VelRmaPreviews::AddEditorPane(view, session, editor, imageFolder)) {
                panes.Shown.emplace_back(pane);
                pane->Flush();
                if (pane->Picture().isNull() && missing.isEmpty())
                    missing = pane->Status();
            }
        if (!missing.isEmpty())
            std::cerr << "velrma: screenshot: the preview panes show no picture, only why: "
                      << missing.toStdString() << "\n";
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
        "screenshot",
        "Play a script and write a PNG picture of every open window, with its preview pane (drawn "
        "when a display gives OpenGL)");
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
