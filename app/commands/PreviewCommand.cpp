// velrma preview: draws a shader's material as the preview shows it (a sphere, a plane or a cube
// under a neutral studio) into a PNG picture, or prints the surface the preview reads from it.
#include "app/commands/VelRmaCommands.h"

#include "app/session/VelRmaSession.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/preview/VelPreviewBinding.h"

#ifdef VEL_PREVIEW_RENDERER
#include "host/preview/VelPreviewRenderer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#endif

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

// The initial values double as the defaults shown in the help, through capture_default_str.
struct PreviewOptions {
    std::string Scene;
    std::string Shader;
    std::string Out;
    int Size = 256;
    std::string Shape = "sphere";
    bool Describe = false;
};

#ifdef VEL_PREVIEW_RENDERER
// Draws `surface` into `out`; the QGuiApplication is made here, on a display when there is one.
int Draw(const VelPreviewSurface& surface, const PreviewOptions& preview,
         const std::string& imageFolder) {
    // Preview has already refused other shape names before it gets here, so the answer of
    // ParseShape is not looked at; the sphere is only the starting value.
    VelPreviewShape shape = VelPreviewShape::Sphere;
    VelPreviewRenderer::ParseShape(QString::fromStdString(preview.Shape), shape);
    // Without a display Qt would stop the program; the offscreen platform then starts instead,
    // and the renderer says that it has no OpenGL.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps a reference to argc and uses argv for as long as the application lives, so these
    // are static rather than temporaries. The closing null is not counted in argc, as in main.
    static int argc = 1;
    static char name[] = "velrma";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    QElapsedTimer clock;
    // Started after the application is made and read after the file is written: the time printed
    // covers drawing and writing the PNG, not the start of Qt.
    clock.start();
    QImage picture;
    QString error;
    QStringList warnings;
    {
        // The renderer lives only in this block and so goes before the application. The picture,
        // the error and the warnings are declared outside because they are needed after it is
        // gone.
        VelPreviewRenderer renderer;
        renderer.SetImageFolder(QString::fromStdString(imageFolder));
        picture = renderer.Render(surface, shape, preview.Size, error);
        warnings = renderer.Warnings();
    }
    // A null picture is the sign of failure; the error text is read only then.
    if (picture.isNull())
        return VelRmaFail("preview: " + error.toStdString());
    // The format is named outright, so the file holds PNG data whatever ending --out has.
    QImageWriter writer(QString::fromStdString(preview.Out), "png");
    if (!writer.write(picture))
        return VelRmaFail(preview.Out +
                          ": cannot be written: " + writer.errorString().toStdString());
    for (const QString& warning : warnings)
        std::cout << "note: " << warning.toStdString() << "\n";
    std::cout << "wrote " << preview.Out << " (" << preview.Size << "x" << preview.Size << ", "
              << clock.elapsed() << " ms)\n";
    return 0;
}
#endif

// The options are checked before anything is loaded, so a mistake there answers 2 at once. The
// session then lives in an inner block, because the count of objects left alive means something
// only after it is destroyed.
int Preview(const VelRmaHostOptions& host, const PreviewOptions& preview) {
    // One of the two is enough, and both may be given: the surface is then printed first and the
    // picture drawn after it.
    if (preview.Out.empty() && !preview.Describe)
        return VelRmaUsageError("preview: --out FILE.png is needed (or --describe)");
    if (preview.Shape != "sphere" && preview.Shape != "plane" && preview.Shape != "cube")
        return VelRmaUsageError("preview: --shape must be sphere, plane or cube, not '" +
                                preview.Shape + "'");
    // Both ends are allowed: 16 and 4096 pass, 15 and 4097 are refused.
    if (preview.Size < 16 || preview.Size > 4096)
        return VelRmaUsageError("preview: --size must be 16 to 4096 pixels");
    // Kept outside the block so that the result of Draw outlasts the session. A failed drawing
    // leaves 1 here, and the final check keeps that 1 even if it also lists objects.
    int status = 0;
    {
        VelRmaSession session(std::cout);
        std::string message;
        // The module is loaded before the scene, and a failure there skips the scene, so the
        // message is the one of the step that failed.
        if (!session.LoadModule(host.ModulePath, message) ||
            !session.LoadScene(preview.Scene, message, host.Libraries))
            return VelRmaFail(message);
        // The shader is found through the session and used only inside this block, while the
        // session is alive.
        const VelRmaShaderObject* shader =
            preview.Shader.empty() ? session.DefaultShader() : session.FindShader(preview.Shader);
        if (!shader)
            return VelRmaFail(preview.Scene + ": " +
                              (preview.Shader.empty()
                                   ? std::string("the scene has no material with a shader to show")
                                   : "no shader named '" + preview.Shader + "'"));
        const VelPreviewSurface surface = VelPreviewBinding::Describe(shader);
        // The notes are printed one by one only without --describe, which prints the text of the
        // whole surface instead.
        if (preview.Describe)
            std::cout << surface.ToText();
        else
            for (const std::string& note : surface.Notes)
                std::cout << "note: " << note << "\n";
        if (!preview.Out.empty()) {
#ifdef VEL_PREVIEW_RENDERER
            std::string folder = preview.Scene;
            // Image names are looked up from the scene's folder: "scenes/ball.json" gives
            // "scenes", and a bare "ball.json" gives ".".
            const std::size_t slash = folder.find_last_of('/');
            folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
            status = Draw(surface, preview, folder);
#else
            return VelRmaFail("preview: this velrma was built without the preview renderer "
                              "(Qt Quick 3D)");
#endif
        }
    }
    return VelRmaCheckNothingLeft(status);
}

} // namespace

VelRmaCommand VelRmaAddPreviewCommand(CLI::App& app, VelRmaHostOptions& options) {
    // The command line writes into these fields while parsing, long after this function has
    // returned. The copy of the pointer held by Run keeps them alive, so the returned command must
    // be kept until parsing and running are over.
    auto preview = std::make_shared<PreviewOptions>();
    VelRmaCommand command;
    command.Command = app.add_subcommand(
        "preview", "Draw a shader's material on a sphere, plane or cube into a PNG picture");
    command.Command
        ->add_option("SCENE", preview->Scene,
                     "The scene file (JSON), or a MaterialX document (.mtlx)")
        ->required();
    command.Command->add_option("--shader", preview->Shader,
                                "The shader to draw (display name or name; default: the first "
                                "material's first shader)");
    command.Command->add_option("--out", preview->Out, "The PNG picture to write");
    command.Command->add_option("--size", preview->Size, "Width and height in pixels (16 to 4096)")
        ->capture_default_str();
    command.Command->add_option("--shape", preview->Shape, "sphere, plane or cube")
        ->capture_default_str();
    command.Command->add_flag("--describe", preview->Describe,
                              "Print the surface the preview reads from the shader");
    VelRmaAddHostOptions(command.Command, options);
    command.Run = [&options, preview] { return Preview(options, *preview); };
    return command;
}
