// VelPreviewRenderer: draws a VelPreviewSurface with Qt Quick 3D: a sphere (or a plane or a
// cube) with a physically based material, under a neutral studio (a key light and image-based
// lighting) in front of a checker backdrop, so that opacity and transmission show.
//
// It renders offscreen through OpenGL (QQuickRenderControl into a framebuffer object): it needs
// a platform with OpenGL, such as a display (a desktop, or Xvfb with Mesa's software
// rasteriser). Qt's offscreen platform has none. Everything runs on the thread of the
// QGuiApplication, which must exist before the first Render.
//
// A picture is drawn only when what is asked differs from the last picture (the surface as drawn,
// the shape, the size, the image folder): asking again gives the last picture and draws nothing.
#pragma once

#include "host/preview/VelPreviewSurface.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

enum class VelPreviewShape { Sphere, Plane, Cube };

class VelPreviewRenderer {
public:
    VelPreviewRenderer();
    ~VelPreviewRenderer();
    VelPreviewRenderer(const VelPreviewRenderer&) = delete;
    VelPreviewRenderer& operator=(const VelPreviewRenderer&) = delete;

    /// "sphere", "plane", "cube"; false for another text.
    static bool ParseShape(const QString& text, VelPreviewShape& shape);

    /// Relative image files of the surface's maps are found in `folder` (the scene's).
    void SetImageFolder(const QString& folder);

    /// The picture of `surface` on `shape`, `size` pixels square (16 to 4096). On failure a null
    /// image and `error` says why in one line: no OpenGL on this platform, a renderer that
    /// cannot start, a size out of range, or a picture that came out blank (every pixel alike),
    /// which is never answered as a picture.
    QImage Render(const VelPreviewSurface& surface, VelPreviewShape shape, int size,
                  QString& error);

    /// Whether a renderer can run here, and when not, why (one line). Starts the renderer.
    bool IsAvailable(QString& why);

    /// What the last Render could not show: map files not found or unreadable.
    const QStringList& Warnings() const;
    /// The pictures actually drawn so far (a repeated request draws none).
    int FramesDrawn() const;

private:
    struct State;
    std::unique_ptr<State> D;
};
