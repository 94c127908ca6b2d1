// What the Qt view adds to opening a panel and to one value change, measured against the same
// work without the view (offscreen platform, in one run):
//   OpenPanel/<rows>/headless    the editor window built, then closed, with no view
//   OpenPanel/<rows>/qt          the same while a VelQtView shows it (widgets made, laid out)
//   ValueChange/headless|qt      one slider drag and release on an open panel; with the view it
//                                includes the Qt widget showing the new value
// Rows: the largest example panel (Surface, 14 rows) and a generated 140-row panel that mixes
// every kind of editor.
#include "app/session/VelRmaSession.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDialogPath.h"
#include "host/dialog/VelUserInput.h"
#include "host/qt/VelQtView.h"

#include "host/qt/VelQtScreenshots.h"

#include <QApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// A scene with one shader of `rows` parameters, cycling through the parameter kinds.
std::string GeneratedScene(int rows) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("velrma-bench-" + std::to_string(rows) + ".json");
    std::ofstream out(path);
    // Shader types that can feed the rows, so that each row has its child button and menu.
    out << "{\"version\": 1, \"shaderTypes\": [";
    const char* outputs[] = {"VelRmaScalar",  "VelRmaColor",  "VelRmaVector", "VelRmaBoolean",
                             "VelRmaInteger", "VelRmaString", "VelRmaTexture"};
    for (int type = 0; type < 7; ++type)
        out << (type ? ", " : "") << "{\"name\": \"Feed" << type << "\", \"label\": \"Feed" << type
            << "\", \"outputType\": \"" << outputs[type]
            << "\", \"parameters\": [{\"name\": \"x\", \"type\": \"VelRmaScalar\", "
               "\"value\": 1}]}";
    out << "], \"documents\": [{\"name\": \"Doc\", \"materials\": [{\"name\": "
           "\"Mat\", \"shaders\": [{\"name\": \"Big\", \"parameters\": [\n";
    const char* kinds[] = {"\"VelRmaScalar\", \"value\": 0.5",
                           "\"VelRmaBoolean\", \"value\": true",
                           "\"VelRmaInteger\", \"value\": 3",
                           "\"VelRmaColor\", \"value\": [0.5, 0.25, 0.125, 1]",
                           "\"VelRmaString\", \"value\": \"text\"",
                           "\"VelRmaTexture\", \"value\": \"picture.png\"",
                           "\"VelRmaVector\", \"value\": [1, 2, 3]"};
    for (int row = 0; row < rows; ++row)
        out << (row ? ",\n" : "") << "{\"name\": \"p" << row << "\", \"type\": " << kinds[row % 7]
            << "}";
    out << "]}]}]}]}\n";
    return path.string();
}

std::string ScenePath(int rows) {
    static const std::string example = VEL_EXAMPLES "/materials.json";
    static const std::string big = GeneratedScene(140);
    return rows == 14 ? example : big;
}

void OpenPanel(benchmark::State& state, bool withView) {
    const int rows = static_cast<int>(state.range(0));
    std::ostringstream out;
    std::unique_ptr<VelQtView> view(withView ? new VelQtView : nullptr);
    VelRmaSession session(out);
    std::string message;
    if (!session.LoadModule(VEL_MODULE_PATH, message) ||
        !session.LoadScene(ScenePath(rows), message)) {
        state.SkipWithError(message.c_str());
        return;
    }
    const std::string shader = rows == 14 ? "Surface" : "Big";
    for (auto _ : state) {
        if (!session.OpenEditor(shader, message)) {
            state.SkipWithError(message.c_str());
            break;
        }
        if (withView)
            QApplication::processEvents();
        state.PauseTiming();
        session.GetWindows().CloseAll();
        VelDialogEvents::FlushDelayedDestructions();
        if (withView)
            QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void OpenPanelHeadless(benchmark::State& state) {
    OpenPanel(state, false);
}
void OpenPanelQt(benchmark::State& state) {
    OpenPanel(state, true);
}

void ValueChange(benchmark::State& state, bool withView) {
    std::ostringstream out;
    std::unique_ptr<VelQtView> view(withView ? new VelQtView : nullptr);
    VelRmaSession session(out);
    std::string message;
    if (!session.LoadModule(VEL_MODULE_PATH, message) ||
        !session.LoadScene(ScenePath(14), message) || !session.OpenEditor("Surface", message)) {
        state.SkipWithError(message.c_str());
        return;
    }
    VelDialog* panel = session.GetWindows().GetLastWindow()->GetPanel();
    VelDialog* slider = VelDialogPath::Find(panel, "frame[2]/scalarSlider");
    QLabel* text = withView ? view->WidgetFor(slider)->findChild<QLabel*>() : nullptr;
    double value = 0.25;
    for (auto _ : state) {
        value = value == 0.25 ? 0.75 : 0.25;
        VelUserInput::DragSlider(slider, "", {value});
        if (text)
            benchmark::DoNotOptimize(text->text());
    }
    if (text && text->text() != QString::number(value, 'f', 2))
        state.SkipWithError("the Qt widget does not show the value");
}

void ValueChangeHeadless(benchmark::State& state) {
    ValueChange(state, false);
}
void ValueChangeQt(benchmark::State& state) {
    ValueChange(state, true);
}

} // namespace

BENCHMARK(OpenPanelHeadless)->Arg(14)->Arg(140)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPanelQt)->Arg(14)->Arg(140)->Unit(benchmark::kMillisecond);
BENCHMARK(ValueChangeHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(ValueChangeQt)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        VelQtScreenshots::QuietOffscreenRemarks();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
