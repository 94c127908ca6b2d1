// velrma gui: the interactive host: a main window with the scene browser and the material
// editors as windows a person uses with mouse and keyboard. Without a scene it opens empty;
// a problem of the start is shown in a message box (on a screen) and printed on stderr, and
// ends the command with status 1.
#include "app/commands/VelRmaCommands.h"

#include "app/gui/VelRmaMainWindow.h"
#include "host/qt/VelQtScreenshots.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {

struct GuiOptions {
    std::string Scene;
    std::string Shader;
    int QuitAfter = 0;
};

int Gui(const VelRmaHostOptions& host, const GuiOptions& gui) {
    // Without a display Qt would stop the process; say what to do instead.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return VelRmaFail("no display: set DISPLAY (or QT_QPA_PLATFORM=offscreen), or use "
                          "'velrma screenshot' to see the editors as pictures");
    {
        static int argc = 1;
        static char name[] = "velrma";
        static char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("velrma"));
        int status = 0;
        {
            VelRmaMainWindow window(host.ModulePath, host.Libraries);
            // Message boxes are for a person at a screen: not on a platform that shows none, and
            // not in an automated run, which nobody answers.
            const QString platform = QGuiApplication::platformName();
            const bool screen =
                platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
            if (!screen)
                VelQtScreenshots::QuietOffscreenRemarks();
            if (gui.QuitAfter > 0 || !screen)
                window.SetInteractive(false);
            QObject::connect(&window, &VelRmaMainWindow::Quitting, &application,
                             [] { QApplication::exit(0); });
            window.show();
            // A problem has been shown and printed.
            if (!window.Start(QString::fromStdString(gui.Scene), gui.Shader))
                return 1;
            if (gui.QuitAfter > 0)
                QTimer::singleShot(gui.QuitAfter, &application, [] { QApplication::exit(0); });
            status = application.exec();
        }
        if (status != 0)
            return status;
    }
    return VelRmaCheckNothingLeft(0);
}

} // namespace

VelRmaCommand VelRmaAddGuiCommand(CLI::App& app, VelRmaHostOptions& options) {
    auto gui = std::make_shared<GuiOptions>();
    VelRmaCommand command;
    command.Command = app.add_subcommand(
        "gui", "Open a scene in the desktop editor: a scene browser and editor windows");
    command.Command->add_option("SCENE", gui->Scene,
                                "The scene file (JSON or MaterialX); none: an empty window, with "
                                "File > Open");
    command.Command->add_option("--shader", gui->Shader,
                                "Open the editor of this shader at once (display name or name)");
    command.Command->add_option("--quit-after", gui->QuitAfter,
                                "Quit after this many milliseconds without asking (for "
                                "automated checks)");
    VelRmaAddHostOptions(command.Command, options);
    command.Run = [&options, gui] { return Gui(options, *gui); };
    return command;
}
