/*
 * Draws a surface on a sphere, plane or cube with Qt Quick 3D, off screen, and returns the picture
 * as a QImage. State::Start builds the OpenGL context, window and scene once, State::Resize gives
 * them a square framebuffer, and Render sets the scene's root properties, runs one frame and reads
 * the pixels back. They must run in that order, and Render and IsAvailable see to it. The last
 * good picture is kept with its surface, shape and folder, and is returned again while these and
 * the size still match. Start and Resize leave their reason in Failure, which callers receive as
 * text.
 */
#include "host/preview/VelPreviewRenderer.h"

#include "host/preview/VelPreviewStudio.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickGraphicsDevice>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <QVector3D>

#include <algorithm>

namespace {

// The scene. The root's properties are what Render sets; a map's Texture is used only while its
// file is set.
const char* const SceneQml = R"QML(
import QtQuick
import QtQuick3D

Item {
    id: root
    property string studio
    property string checker
    property int shape: 0
    property color baseColor: "#cccccc"
    property real metalness: 0
    property real roughness: 0.5
    property real specularAmount: 0.5
    property real ior: 1.5
    property real coat: 0
    property real coatRoughness: 0.1
    property real transmission: 0
    property vector3d emissive: Qt.vector3d(0, 0, 0)
    property real opacity3d: 1
    property bool blend: false
    property real normalStrength: 1
    property url baseColorMap
    property url roughnessMap
    property url metalnessMap
    property url normalMap
    property url emissionMap
    property url opacityMap

    View3D {
        anchors.fill: parent
        renderMode: View3D.Offscreen
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "#808080"
            antialiasingMode: SceneEnvironment.MSAA
            antialiasingQuality: SceneEnvironment.Medium
            lightProbe: Texture { source: root.studio }
            probeExposure: 0.8
            tonemapMode: SceneEnvironment.TonemapModeLinear
        }
        PerspectiveCamera { z: 300; fieldOfView: 40 }
        DirectionalLight {
            eulerRotation.x: -35
            eulerRotation.y: -40
            brightness: 1.2
        }
        // The backdrop: an unlit checker behind the subject, filling the view.
        Model {
            source: "#Rectangle"
            z: -250
            scale: Qt.vector3d(6, 6, 1)
            materials: DefaultMaterial {
                lighting: DefaultMaterial.NoLighting
                diffuseMap: Texture {
                    source: root.checker
                    scaleU: 12; scaleV: 12
                    tilingModeHorizontal: Texture.Repeat
                    tilingModeVertical: Texture.Repeat
                    magFilter: Texture.Nearest
                    minFilter: Texture.Nearest
                    generateMipmaps: false
                }
            }
        }
        Model {
            source: root.shape === 1 ? "#Rectangle" : root.shape === 2 ? "#Cube" : "#Sphere"
            scale: root.shape === 1 ? Qt.vector3d(1.3, 1.3, 1) : root.shape === 2
                   ? Qt.vector3d(0.9, 0.9, 0.9) : Qt.vector3d(1.3, 1.3, 1.3)
            eulerRotation: root.shape === 1 ? Qt.vector3d(-40, 0, 0) : root.shape === 2
                           ? Qt.vector3d(25, 35, 0) : Qt.vector3d(0, 0, 0)
            materials: PrincipledMaterial {
                lighting: PrincipledMaterial.FragmentLighting
                baseColor: root.baseColor
                metalness: root.metalness
                roughness: root.roughness
                specularAmount: root.specularAmount
                indexOfRefraction: root.ior
                clearcoatAmount: root.coat
                clearcoatRoughnessAmount: root.coatRoughness
                transmissionFactor: root.transmission
                emissiveFactor: root.emissive
                opacity: root.opacity3d
                alphaMode: root.blend ? PrincipledMaterial.Blend : PrincipledMaterial.Opaque
                normalStrength: root.normalStrength
                baseColorMap: root.baseColorMap != "" ? baseTexture : null
                roughnessMap: root.roughnessMap != "" ? roughnessTexture : null
                roughnessChannel: PrincipledMaterial.R
                metalnessMap: root.metalnessMap != "" ? metalnessTexture : null
                metalnessChannel: PrincipledMaterial.R
                normalMap: root.normalMap != "" ? normalTexture : null
                emissiveMap: root.emissionMap != "" ? emissionTexture : null
                opacityMap: root.opacityMap != "" ? opacityTexture : null
                opacityChannel: PrincipledMaterial.R
            }
        }
        Texture { id: baseTexture; source: root.baseColorMap }
        Texture { id: roughnessTexture; source: root.roughnessMap }
        Texture { id: metalnessTexture; source: root.metalnessMap }
        Texture { id: normalTexture; source: root.normalMap }
        Texture { id: emissionTexture; source: root.emissionMap }
        Texture { id: opacityTexture; source: root.opacityMap }
    }
}
)QML";

// Used on surface values before they reach the scene, so that out-of-range input ends at the
// nearest bound; low must not exceed high.
float Clamped(float value, float low, float high) {
    return std::clamp(value, low, high);
}

} // namespace

// Holds what lives from one picture to the next. Studio is declared before the OpenGL and scene
// objects and so is destroyed after them, which keeps its image files in place as long as the
// scene can refer to them.
struct VelPreviewRenderer::State {
    bool Started = false;
    // Empty means that nothing has failed. Resize writes here too, and a text from either makes
    // later calls of Start return false.
    QString Failure;
    QString ImageFolder;
    QTemporaryDir Studio;
    std::unique_ptr<QOpenGLContext> Context;
    std::unique_ptr<QOffscreenSurface> Surface;
    std::unique_ptr<QQuickRenderControl> Control;
    std::unique_ptr<QQuickWindow> Window;
    std::unique_ptr<QQmlEngine> Engine;
    std::unique_ptr<QQmlComponent> Component;
    std::unique_ptr<QQuickItem> Root;
    std::unique_ptr<QOpenGLFramebufferObject> Target;
    // Whether the render control was initialised, which happens once, at the first Resize, and not
    // again when the size changes.
    bool Initialized = false;

    // The last picture and what it showed.
    QImage Last;
    // With LastShape, LastFolder and the width of Last, this is what a new request is compared
    // with.
    VelPreviewSurface LastSurface;
    VelPreviewShape LastShape = VelPreviewShape::Sphere;
    QString LastFolder;
    QStringList Warnings;
    // Counts frames rendered, blank ones included; a picture returned from Last adds none.
    int Frames = 0;

    bool Start();
    bool Resize(int size);
    QUrl MapUrl(const VelPreviewMap& map);
};

bool VelPreviewRenderer::State::Start() {
    if (Started)
        return Failure.isEmpty();
    // Set before anything is tried, so a failed start is not repeated: later calls return the
    // stored result.
    Started = true;
    if (!QGuiApplication::instance()) {
        Failure = QStringLiteral("the preview needs a running Qt application");
        return false;
    }
    const QString platform = QGuiApplication::platformName();
    // Refused by name before a context is tried, so that the user gets a reason to act on.
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        Failure = QStringLiteral("the preview needs OpenGL, which Qt's %1 platform does not "
                                 "offer here; run it on a display (DISPLAY, or under Xvfb)")
                      .arg(platform);
        return false;
    }
    if (!Studio.isValid()) {
        Failure = QStringLiteral("the preview cannot make its temporary folder: %1")
                      .arg(Studio.errorString());
        return false;
    }
    QString error;
    // The files must exist before the scene is pointed at them. If the light probe fails, the
    // checker is not tried, and the error is the probe's.
    if (!VelPreviewStudio::WriteLightProbe(Studio.filePath("studio.ktx"), 64, error) ||
        !VelPreviewStudio::WriteChecker(Studio.filePath("checker.png"), error)) {
        Failure = error;
        return false;
    }
    Context = std::make_unique<QOpenGLContext>();
    if (!Context->create()) {
        Failure = QStringLiteral("the preview cannot create an OpenGL context on the %1 platform")
                      .arg(platform);
        return false;
    }
    Surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, since the two must be compatible for
    // makeCurrent to work.
    Surface->setFormat(Context->format());
    Surface->create();
    if (!Surface->isValid() || !Context->makeCurrent(Surface.get())) {
        Failure = QStringLiteral("the preview cannot use OpenGL on the %1 platform").arg(platform);
        return false;
    }
    Control = std::make_unique<QQuickRenderControl>();
    Window = std::make_unique<QQuickWindow>(Control.get());
    // Must come before the render control is initialised; otherwise Qt Quick would make a context
    // of its own, and the framebuffer made in ours could not be its target.
    Window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(Context.get()));
    Engine = std::make_unique<QQmlEngine>();
    Component = std::make_unique<QQmlComponent>(Engine.get());
    // The scene is read from the string; the URL only names it in errors and serves as the base
    // for relative addresses, and no such file is written.
    Component->setData(SceneQml,
                       QUrl::fromLocalFile(Studio.filePath(QStringLiteral("Preview.qml"))));
    QObject* made = Component->isReady() ? Component->create() : nullptr;
    // The cast gives null both when nothing was made and when the object is not an item. In the
    // second case Root does not own it, hence the delete below, which does nothing for null.
    Root.reset(qobject_cast<QQuickItem*>(made));
    if (!Root) {
        delete made;
        Failure = QStringLiteral("the preview's scene cannot be made: %1")
                      .arg(Component->errorString().simplified());
        return false;
    }
    Root->setProperty("studio", QUrl::fromLocalFile(Studio.filePath("studio.ktx")));
    Root->setProperty("checker", QUrl::fromLocalFile(Studio.filePath("checker.png")));
    // This puts the item into the window's scene so that it is drawn. It is a visual parent only:
    // Root still owns the item.
    Root->setParentItem(Window->contentItem());
    return true;
}

// Makes the framebuffer for a square of `size` pixels and points the window at it. An unchanged
// size returns at once, so repeated pictures of one size reuse the target. Start must have
// succeeded, because the context, window and root are used unchecked.
bool VelPreviewRenderer::State::Resize(int size) {
    if (Target && Target->width() == size)
        return true;
    Context->makeCurrent(Surface.get());
    Window->setGeometry(0, 0, size, size);
    // The root item does not follow the window's size by itself, and the 3D view fills the root,
    // so both are set.
    Root->setSize(QSizeF(size, size));
    // Initialising needs the context to be current, which the call above provides.
    if (!Initialized) {
        if (!Control->initialize()) {
            Failure = QStringLiteral("the preview's renderer cannot start (Qt Quick 3D on OpenGL)");
            return false;
        }
        Initialized = true;
    }
    Target = std::make_unique<QOpenGLFramebufferObject>(
        size, size, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!Target->isValid()) {
        Failure = QStringLiteral("the preview cannot make a picture of %1 pixels").arg(size);
        return false;
    }
    // The framebuffer the window drew into went when Target was replaced, so the window has to be
    // given the new texture.
    Window->setRenderTarget(
        QQuickRenderTarget::fromOpenGLTexture(Target->texture(), QSize(size, size)));
    return true;
}

// Turns a map into the address of a readable file, or an empty one, which makes the scene use the
// channel's plain value. A map that is not set is silent, while a file that cannot be read adds a
// warning naming its parameter.
QUrl VelPreviewRenderer::State::MapUrl(const VelPreviewMap& map) {
    if (!map.IsSet())
        return QUrl();
    const QString name = QString::fromStdString(map.File);
    QFileInfo info(name);
    // With the folder "/scene", "maps/a.png" becomes "/scene/maps/a.png". Absolute names are left
    // alone, and with no folder a relative name is looked up from the process's current directory.
    if (info.isRelative() && !ImageFolder.isEmpty())
        info.setFile(QDir(ImageFolder).filePath(name));
    if (!info.isFile() || !info.isReadable()) {
        Warnings << QStringLiteral("%1: image '%2' not found")
                        .arg(QString::fromStdString(map.Parameter), name);
        return QUrl();
    }
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

VelPreviewRenderer::VelPreviewRenderer() : D(std::make_unique<State>()) {}

VelPreviewRenderer::~VelPreviewRenderer() {
    // Both are null when Start never ran or stopped early; the resets below then have nothing to
    // do.
    if (D->Context && D->Surface)
        D->Context->makeCurrent(D->Surface.get());
    // The scene goes before its window, the window before its render control, and the
    // framebuffer while the context is current.
    D->Root.reset();
    D->Component.reset();
    D->Engine.reset();
    D->Window.reset();
    D->Control.reset();
    D->Target.reset();
    if (D->Context)
        D->Context->doneCurrent();
}

// Matches the exact lower-case words; for other text `shape` keeps its value.
bool VelPreviewRenderer::ParseShape(const QString& text, VelPreviewShape& shape) {
    if (text == QLatin1String("sphere"))
        shape = VelPreviewShape::Sphere;
    else if (text == QLatin1String("plane"))
        shape = VelPreviewShape::Plane;
    else if (text == QLatin1String("cube"))
        shape = VelPreviewShape::Cube;
    else
        return false;
    return true;
}

// Draws nothing by itself. Render compares the folder with the one used last, so a new folder
// leads to a new frame even for an equal surface.
void VelPreviewRenderer::SetImageFolder(const QString& folder) {
    D->ImageFolder = folder;
}

// Finds out by really starting, so the first call carries the cost of building the scene. It asks
// for the size already in use, if there is one, to keep the current framebuffer.
bool VelPreviewRenderer::IsAvailable(QString& why) {
    const bool ok = D->Start() && D->Resize(std::max(16, D->Target ? D->Target->width() : 64));
    why = ok ? QString() : D->Failure;
    return ok;
}

// These belong to the last frame drawn, and so also fit a picture returned again from Last.
const QStringList& VelPreviewRenderer::Warnings() const {
    return D->Warnings;
}

int VelPreviewRenderer::FramesDrawn() const {
    return D->Frames;
}

QImage VelPreviewRenderer::Render(const VelPreviewSurface& surface, VelPreviewShape shape, int size,
                                  QString& error) {
    error.clear();
    // Checked before any OpenGL work, so a bad size leaves the renderer and its last picture as
    // they were.
    if (size < 16 || size > 4096) {
        error = QStringLiteral("the picture's size must be 16 to 4096 pixels, not %1").arg(size);
        return QImage();
    }
    if (!D->Start() || !D->Resize(size)) {
        error = D->Failure;
        return QImage();
    }
    // Only one picture is kept: two panes that show different surfaces in turn cause a frame each
    // time.
    if (!D->Last.isNull() && D->Last.width() == size && D->LastShape == shape &&
        D->LastFolder == D->ImageFolder && D->LastSurface.DrawsLike(surface))
        return D->Last;

    // Cleared only once a frame is certain, so that a reused picture keeps its warnings; the
    // MapUrl calls below fill the list again.
    D->Warnings.clear();
    QQuickItem* root = D->Root.get();
    // The scene has no weight of its own, so it is multiplied into the colour: a channel of 0.8 at
    // weight 0.5 is sent as 0.4.
    const float weight = Clamped(surface.BaseWeight, 0, 1);
    root->setProperty("shape", static_cast<int>(shape));
    root->setProperty("baseColor", QColor::fromRgbF(Clamped(surface.BaseColor[0] * weight, 0, 1),
                                                    Clamped(surface.BaseColor[1] * weight, 0, 1),
                                                    Clamped(surface.BaseColor[2] * weight, 0, 1)));
    root->setProperty("metalness", Clamped(surface.Metalness, 0, 1));
    root->setProperty("roughness", Clamped(surface.Roughness, 0, 1));
    // Halved because a full Specular of 1 stands for the scene's default amount of 0.5.
    root->setProperty("specularAmount", Clamped(surface.Specular, 0, 1) * 0.5f);
    root->setProperty("ior", Clamped(surface.Ior, 1, 3));
    root->setProperty("coat", Clamped(surface.Coat, 0, 1));
    root->setProperty("coatRoughness", Clamped(surface.CoatRoughness, 0, 1));
    root->setProperty("transmission", Clamped(surface.Transmission, 0, 1));
    // Negative values become 0, but there is no upper limit: a colour of 0.5 with strength 4 gives
    // 2.
    const float strength = std::max(0.0f, surface.EmissionStrength);
    root->setProperty("emissive", QVector3D(std::max(0.0f, surface.EmissionColor[0]) * strength,
                                            std::max(0.0f, surface.EmissionColor[1]) * strength,
                                            std::max(0.0f, surface.EmissionColor[2]) * strength));
    // Resolved ahead of the other maps because blending depends on whether its file was found.
    const QUrl opacityMap = D->MapUrl(surface.OpacityMap);
    const float opacity = Clamped(surface.Opacity, 0, 1);
    root->setProperty("opacity3d", opacity);
    // An opacity of 1 without a usable map stays opaque; 0.9, or 1 with a map, is blended.
    root->setProperty("blend", opacity < 1.0f || !opacityMap.isEmpty());
    root->setProperty("normalStrength", Clamped(surface.NormalStrength, 0, 2));
    // The root is reused for each picture, so an empty address has to be set as well: it removes
    // the map left by the surface before.
    root->setProperty("baseColorMap", D->MapUrl(surface.BaseColorMap));
    root->setProperty("roughnessMap", D->MapUrl(surface.RoughnessMap));
    root->setProperty("metalnessMap", D->MapUrl(surface.MetalnessMap));
    root->setProperty("normalMap", D->MapUrl(surface.NormalMap));
    QUrl emissionMap = D->MapUrl(surface.EmissionMap);
    root->setProperty("emissionMap", emissionMap);
    root->setProperty("opacityMap", opacityMap);

    // Other OpenGL code in the process, such as a widget's, may have made its own context current
    // since the last call.
    D->Context->makeCurrent(D->Surface.get());
    // Qt requires this order: items are polished before the frame begins, sync copies their state
    // to the scene graph, and render draws it between beginFrame and endFrame.
    D->Control->polishItems();
    D->Control->beginFrame();
    D->Control->sync();
    D->Control->render();
    D->Control->endFrame();
    // Read after endFrame, when the drawing has been submitted. The pixels are copied, so the
    // picture outlives the framebuffer, and RGB32 drops the alpha channel so that it is painted
    // opaque.
    QImage picture = D->Target->toImage().convertToFormat(QImage::Format_RGB32);
    ++D->Frames;

    // A picture is the backdrop at least: a checker. One colour everywhere means nothing was
    // drawn.
    const QRgb first = picture.pixel(0, 0);
    bool varied = false;
    // Looks at every third pixel in both directions and stops at the first that differs; a picture
    // of 160 pixels takes at most 54 by 54 tests.
    for (int y = 0; y < picture.height() && !varied; y += 3)
        for (int x = 0; x < picture.width() && !varied; x += 3)
            varied = picture.pixel(x, y) != first;
    if (picture.isNull() || !varied) {
        // The warnings now belong to this attempt, so the older picture must not be returned with
        // them; the next call draws again.
        D->Last = QImage();
        error = QStringLiteral("the renderer drew a blank picture (OpenGL on the %1 platform)")
                    .arg(QGuiApplication::platformName());
        return QImage();
    }
    // Stored only after the check above, so Last holds either a picture that passed it or nothing.
    D->Last = picture;
    D->LastSurface = surface;
    D->LastShape = shape;
    D->LastFolder = D->ImageFolder;
    return picture;
}
