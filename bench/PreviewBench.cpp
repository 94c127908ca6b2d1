// The preview's cost, on a display (the one in DISPLAY, else a virtual one started here):
// build/default/bin/velrma_preview_bench.
//
//   PreviewRedraw       a value change read into a surface and drawn by the preview renderer,
//                       against the baseline: the same sphere, material, studio and backdrop in
//                       a bare Qt Quick 3D scene, its one property set directly and the frame
//                       read back (counter "ratio")
//   ValueChangePane     a value change with a preview pane showing the shader, against the same
//                       change with nothing watching; what the pane adds, in baseline frames
//                       (counter "frames")
// Each iteration times the cases one right after the other, so that a shared machine's load
// falls on them alike. The goals, printed at the end: ratio at most 1.5, frames at most 1. The cold
// first picture (a renderer made, its studio written, its scene compiled, one frame drawn) is
// measured once before the benchmarks and printed.
#include "host/model/VelRmaScene.h"
#include "host/preview/VelPreviewBinding.h"
#include "host/preview/VelPreviewPane.h"
#include "host/preview/VelPreviewRenderer.h"
#include "host/preview/VelPreviewStudio.h"
#include "tests/preview/XvfbDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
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

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int Size = 256;

// A scene with one open_pbr_surface shader.
struct Material {
    VelRmaScene Scene;
    VelRmaShaderObject* Shader = nullptr;
    VelRmaParameterObject* Roughness = nullptr;

    Material() {
        VelRmaShaderType type;
        type.Name = "ND_open_pbr_surface_surfaceshader";
        type.OutputType = "VelRmaVoid:surfaceshader";
        type.Parameters.push_back(
            {"base_color", "VelRmaColor", "", VelRmaParameterValue::OfColor(0.7f, 0.2f, 0.1f)});
        type.Parameters.push_back(
            {"specular_roughness", "VelRmaScalar", "", VelRmaParameterValue::OfScalar(0.3f)});
        Scene.GetShaderTypeLibrary().Add(type);
        VelRmaDocument* doc = Scene.AddDocument("Doc");
        Shader = Scene.AddShaderOfType(type.Name.c_str(), doc,
                                       Scene.AddMaterial(doc, "Mat")->GetContainerObject());
        Roughness = Shader->FindParameter("specular_roughness");
    }
    // A value change as a person's edit makes it (recorded in the history, listeners told).
    void Change(int i) {
        const float value = (i % 2) ? 0.3f : 0.6f;
        VelIRmaParameter_var parameter(Roughness);
        parameter->SetValue(&value);
    }
};

// The baseline: the same picture from a bare Qt Quick 3D scene.
const char* const BareQml = R"QML(
import QtQuick
import QtQuick3D
Item {
    property string studio
    property string checker
    property alias roughness: material.roughness
    View3D {
        anchors.fill: parent
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "#808080"
            antialiasingMode: SceneEnvironment.MSAA
            antialiasingQuality: SceneEnvironment.Medium
            lightProbe: Texture { source: studio }
            probeExposure: 0.8
            tonemapMode: SceneEnvironment.TonemapModeLinear
        }
        PerspectiveCamera { z: 300; fieldOfView: 40 }
        DirectionalLight { eulerRotation.x: -35; eulerRotation.y: -40; brightness: 1.2 }
        Model {
            source: "#Rectangle"; z: -250; scale: Qt.vector3d(6, 6, 1)
            materials: DefaultMaterial {
                lighting: DefaultMaterial.NoLighting
                diffuseMap: Texture {
                    source: checker; scaleU: 12; scaleV: 12
                    tilingModeHorizontal: Texture.Repeat; tilingModeVertical: Texture.Repeat
                    magFilter: Texture.Nearest; minFilter: Texture.Nearest; generateMipmaps: false
                }
            }
        }
        Model {
            source: "#Sphere"; scale: Qt.vector3d(1.3, 1.3, 1.3)
            materials: PrincipledMaterial {
                id: material
                lighting: PrincipledMaterial.FragmentLighting
                baseColor: Qt.rgba(0.7, 0.2, 0.1, 1)
                roughness: 0.3
            }
        }
    }
}
)QML";

class Bare {
public:
    Bare() {
        QString error;
        VelPreviewStudio::WriteLightProbe(Folder.filePath("studio.ktx"), 64, error);
        VelPreviewStudio::WriteChecker(Folder.filePath("checker.png"), error);
        Context.create();
        Surface.setFormat(Context.format());
        Surface.create();
        Context.makeCurrent(&Surface);
        Window = std::make_unique<QQuickWindow>(&Control);
        Window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(&Context));
        Component = std::make_unique<QQmlComponent>(&Engine);
        Component->setData(BareQml, QUrl::fromLocalFile(Folder.filePath("Bare.qml")));
        Root.reset(qobject_cast<QQuickItem*>(Component->create()));
        Root->setProperty("studio", QUrl::fromLocalFile(Folder.filePath("studio.ktx")));
        Root->setProperty("checker", QUrl::fromLocalFile(Folder.filePath("checker.png")));
        Root->setParentItem(Window->contentItem());
        Root->setSize(QSizeF(Size, Size));
        Window->setGeometry(0, 0, Size, Size);
        Control.initialize();
        Target = std::make_unique<QOpenGLFramebufferObject>(
            Size, Size, QOpenGLFramebufferObject::CombinedDepthStencil);
        Window->setRenderTarget(
            QQuickRenderTarget::fromOpenGLTexture(Target->texture(), QSize(Size, Size)));
    }
    ~Bare() {
        Context.makeCurrent(&Surface);
        Root.reset();
        Component.reset();
        Window.reset();
        Target.reset();
    }
    QImage Frame(float roughness) {
        Root->setProperty("roughness", roughness);
        Context.makeCurrent(&Surface);
        Control.polishItems();
        Control.beginFrame();
        Control.sync();
        Control.render();
        Control.endFrame();
        return Target->toImage();
    }

private:
    QTemporaryDir Folder;
    QOpenGLContext Context;
    QOffscreenSurface Surface;
    QQuickRenderControl Control;
    QQmlEngine Engine;
    std::unique_ptr<QQuickWindow> Window;
    std::unique_ptr<QQmlComponent> Component;
    std::unique_ptr<QQuickItem> Root;
    std::unique_ptr<QOpenGLFramebufferObject> Target;
};

// Made on first use; main destroys it while the application still runs.
std::unique_ptr<Bare> BareScene;

Bare& TheBare() {
    if (!BareScene)
        BareScene = std::make_unique<Bare>();
    return *BareScene;
}

std::int64_t Nanoseconds(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed();
}

// Each iteration times a redraw after a change and, right after it, the bare scene's frame, so
// that the machine's load falls on both alike; the ratio of the sums is the goal's figure.
void PreviewRedraw(benchmark::State& state) {
    Material material;
    VelPreviewRenderer& renderer = VelPreviewPane::SharedRenderer();
    QString error;
    std::int64_t preview = 0, bare = 0;
    int i = 0;
    for (auto _ : state) {
        preview += Nanoseconds([&] {
            material.Change(i);
            benchmark::DoNotOptimize(renderer.Render(VelPreviewBinding::Describe(material.Shader),
                                                     VelPreviewShape::Sphere, Size, error));
        });
        bare +=
            Nanoseconds([&] { benchmark::DoNotOptimize(TheBare().Frame((i % 2) ? 0.3f : 0.6f)); });
        ++i;
        state.SetIterationTime(static_cast<double>(preview + bare) * 1e-9 / i);
    }
    if (!error.isEmpty())
        state.SkipWithError(error.toStdString().c_str());
    state.counters["preview_ms"] = static_cast<double>(preview) * 1e-6 / i;
    state.counters["bare_ms"] = static_cast<double>(bare) * 1e-6 / i;
    state.counters["ratio"] = static_cast<double>(preview) / static_cast<double>(bare);
}

// A value change with a pane showing the shader (the change and the event loop turn in which
// the pane draws and is painted), a value change with nothing watching, and the bare scene's
// frame, interleaved; "frames" is what the pane adds, in bare frames.
void ValueChangePane(benchmark::State& state) {
    Material watched, alone;
    VelPreviewPane pane(watched.Scene, watched.Shader);
    pane.SetPictureSize(Size);
    pane.show();
    QApplication::processEvents();
    const int before = pane.Redraws();
    std::int64_t withPane = 0, without = 0, bare = 0;
    int i = 0;
    for (auto _ : state) {
        withPane += Nanoseconds([&] {
            watched.Change(i);
            QApplication::processEvents();
        });
        without += Nanoseconds([&] {
            alone.Change(i);
            QApplication::processEvents();
        });
        bare +=
            Nanoseconds([&] { benchmark::DoNotOptimize(TheBare().Frame((i % 2) ? 0.3f : 0.6f)); });
        ++i;
        state.SetIterationTime(static_cast<double>(withPane + without + bare) * 1e-9 / i);
    }
    state.counters["pane_ms"] = static_cast<double>(withPane) * 1e-6 / i;
    state.counters["change_ms"] = static_cast<double>(without) * 1e-6 / i;
    state.counters["frames"] = static_cast<double>(withPane - without) / static_cast<double>(bare);
    state.counters["redraws_per_change"] =
        static_cast<double>(pane.Redraws() - before) / static_cast<double>(i);
}

BENCHMARK(PreviewRedraw)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(ValueChangePane)->Unit(benchmark::kMillisecond)->UseManualTime();

// Keeps the goals' counters of each benchmark (the median when runs are repeated).
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                for (const char* name : {"ratio", "frames"}) {
                    auto found = run.counters.find(name);
                    if (found != run.counters.end())
                        Goals[name] = found->second.value;
                }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Goals;
};

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<XvfbDisplay> display;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        display = std::make_unique<XvfbDisplay>();
        if (display->Display().empty()) {
            std::fprintf(stderr, "velrma_preview_bench: %s\n", display->Problem().c_str());
            return 1;
        }
        qputenv("DISPLAY", display->Display().c_str());
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        QApplication application(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        {
            // The cold first picture.
            Material material;
            QElapsedTimer clock;
            clock.start();
            VelPreviewRenderer renderer;
            QString error;
            const QImage first = renderer.Render(VelPreviewBinding::Describe(material.Shader),
                                                 VelPreviewShape::Sphere, Size, error);
            if (first.isNull()) {
                std::fprintf(stderr, "velrma_preview_bench: %s\n", error.toStdString().c_str());
                return 1;
            }
            std::printf("cold first preview: %lld ms (%dx%d)\n",
                        static_cast<long long>(clock.elapsed()), Size, Size);
        }
        GoalReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        if (reporter.Goals.count("ratio"))
            std::printf("redraw after a change: %.2f x the bare scene (goal: at most 1.5) %s\n",
                        reporter.Goals["ratio"],
                        reporter.Goals["ratio"] <= 1.5 ? "met" : "NOT MET");
        if (reporter.Goals.count("frames"))
            std::printf("the pane adds %.2f frames to a value change (goal: at most 1) %s\n",
                        reporter.Goals["frames"],
                        reporter.Goals["frames"] <= 1.0 ? "met" : "NOT MET");
        std::fflush(stdout);
        BareScene.reset();
        VelPreviewPane::ReleaseSharedRenderer();
        benchmark::Shutdown();
    }
    return status;
}
