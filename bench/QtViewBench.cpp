// The Qt view at every size (offscreen platform, in one run), against two anchors built here:
//   bare     the same rows made directly with QWidgets (a label and a hidden one, the editor of
//            the row's kind in a frame, a tool button with its menu), all of them, in a
//            scrolled grid
//   virtual  a QTableView over a model of the same rows (only what is in view is drawn)
// for panels of 10, 140, 500, 2000 and 8000 rows that cycle through seven kinds of parameter:
//   Qt<Panel|Bare|Virtual>FirstPaint/<rows>  the window built, shown and drawn once
//   QtHeadlessOpen/<rows>                    the panel opened with no view (the module's part)
//   Qt<Panel|Bare>Close/<rows>               the window closed and every widget gone
//   Qt<Panel|Bare>ValueChange/<rows>         one value changed and what it dirtied drawn again
//   Qt<Panel|Bare>Memory/<rows>              the bytes the view (or the bare window) holds once
//                                            shown (counter bytes), and per row with every row
//                                            made (bytes_per_made_row), once each
//   QtPanelScrollPage/<rows>                 the panel scrolled down by one page and drawn (back
//                                            to the top at its end); counters: the rows made at
//                                            open (made_at_open) and the most made at once while
//                                            paging through (most_made)
// The panel is opened by the session the way velrma does; its memory is what the view adds to
// the headless panel. scripts/bench.sh reads the ratios and prints the goals.
#include "app/session/VelRmaSession.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDialogPath.h"
#include "host/dialog/VelUserInput.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/qt/VelQtScreenshots.h"
#include "host/qt/VelQtView.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int Kinds = 7;

// A scene with one shader "Big" of `rows` parameters, cycling through the parameter kinds, and
// shader types that can feed every row (so that each row has its child button and menu).
std::string GeneratedScene(int rows) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("velrma-qt-bench-" + std::to_string(rows) + ".json");
    std::ofstream out(path);
    out << "{\"version\": 1, \"shaderTypes\": [";
    const char* outputs[Kinds] = {"VelRmaScalar", "VelRmaBoolean", "VelRmaInteger", "VelRmaColor",
                                  "VelRmaString", "VelRmaTexture", "VelRmaVector"};
    for (int type = 0; type < Kinds; ++type)
        out << (type ? ", " : "") << "{\"name\": \"Feed" << type << "\", \"label\": \"Feed" << type
            << "\", \"outputType\": \"" << outputs[type]
            << "\", \"parameters\": [{\"name\": \"x\", \"type\": \"VelRmaScalar\", "
               "\"value\": 1}]}";
    out << "], \"documents\": [{\"name\": \"Doc\", \"materials\": [{\"name\": "
           "\"Mat\", \"shaders\": [{\"name\": \"Big\", \"parameters\": [\n";
    const char* values[Kinds] = {
        "0.5", "true", "3", "[0.5, 0.25, 0.125, 1]", "\"text\"", "\"picture.png\"", "[1, 2, 3]"};
    for (int row = 0; row < rows; ++row)
        out << (row ? ",\n" : "") << "{\"name\": \"p" << row + 1 << "\", \"type\": \""
            << outputs[row % Kinds] << "\", \"value\": " << values[row % Kinds] << "}";
    out << "]}]}]}]}\n";
    return path.string();
}

const std::string& ScenePath(int rows) {
    static std::map<int, std::string> scenes;
    std::string& path = scenes[rows];
    if (path.empty())
        path = GeneratedScene(rows);
    return path;
}

std::size_t BytesInUse() {
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

// Draws `window` as the screen would, once.
void Paint(QWidget* window) {
    QApplication::processEvents();
    window->repaint();
}

// ---- the panel, through the session and the view --------------------------------------------

struct Panel {
    explicit Panel(int rows) : Rows(rows) {
        std::string message;
        Session.AddCatalogFolder(View->GetResourceFolder().toStdString());
        Ok = Session.LoadModule(VEL_MODULE_PATH, message) &&
             Session.LoadScene(ScenePath(rows), message);
        Message = message;
    }
    ~Panel() {
        Session.GetWindows().CloseAll();
        VelDialogEvents::FlushDelayedDestructions();
        QApplication::processEvents();
    }
    QWidget* Open() {
        std::string message;
        if (!Session.OpenEditor("Big", message))
            return nullptr;
        QApplication::processEvents();
        const std::vector<QWidget*> windows = View->Windows();
        return windows.empty() ? nullptr : windows.back();
    }
    void Close() {
        Session.GetWindows().CloseAll();
        VelDialogEvents::FlushDelayedDestructions();
        QApplication::processEvents();
    }

    int Rows;
    std::ostringstream Out;
    std::unique_ptr<VelQtView> View{new VelQtView};
    VelRmaSession Session{Out};
    bool Ok = false;
    std::string Message;
};

// ---- the anchors ----------------------------------------------------------------------------

QWidget* Boxed(QWidget* parent, std::initializer_list<QWidget*> parts) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* part : parts) {
        part->setParent(box);
        row->addWidget(part);
    }
    return box;
}

// The editor of row `row`'s kind, as plain Qt widgets.
QWidget* BareEditor(QWidget* parent, int row) {
    switch (row % Kinds) {
    case 0: {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setValue(0.5);
        return spin;
    }
    case 1: {
        auto* check = new QCheckBox(parent);
        check->setChecked(true);
        return check;
    }
    case 2: {
        auto* spin = new QSpinBox(parent);
        spin->setValue(3);
        return spin;
    }
    case 3:
        return Boxed(parent, {new QToolButton, new QSlider(Qt::Horizontal),
                              new QLabel(QStringLiteral("0.50  0.25  0.13"))});
    case 4:
        return new QLineEdit(QStringLiteral("text"), parent);
    case 5:
        return Boxed(parent, {new QLineEdit(QStringLiteral("picture.png")), new QToolButton});
    default:
        return Boxed(parent, {new QLabel(QStringLiteral("X")), new QDoubleSpinBox,
                              new QLabel(QStringLiteral("Y")), new QDoubleSpinBox,
                              new QLabel(QStringLiteral("Z")), new QDoubleSpinBox});
    }
}

// Every row made directly, in a scrolled grid in a window.
QWidget* BuildBare(int rows) {
    auto* window = new QWidget(nullptr, Qt::Window);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(window);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    for (int row = 0; row < rows; ++row) {
        // As a panel row is: a label, a hidden one beside it, the editor in a frame of its own.
        grid->addWidget(new QLabel(QStringLiteral("p%1").arg(row + 1), content), row, 0);
        auto* blank = new QLabel(QStringLiteral("-"), content);
        blank->hide();
        grid->addWidget(blank, row, 1);
        auto* frame = new QWidget(content);
        auto* cell = new QGridLayout(frame);
        cell->setContentsMargins(0, 0, 0, 0);
        cell->addWidget(BareEditor(frame, row), 0, 0);
        grid->addWidget(frame, row, 2);
        auto* button = new QToolButton(content);
        auto* menu = new QMenu(button);
        menu->addAction(QStringLiteral("Connect..."));
        menu->addAction(QStringLiteral("Disconnect"));
        menu->addAction(QStringLiteral("Edit"));
        button->setMenu(menu);
        grid->addWidget(button, row, 3);
    }
    scroll->setWidget(content);
    column->addWidget(scroll);
    window->resize(480, 510);
    window->show();
    return window;
}

class RowsModel : public QAbstractTableModel {
public:
    explicit RowsModel(int rows) : Count(rows) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Count; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return QStringLiteral("p%1").arg(index.row() + 1);
        case 1:
            return Value;
        default:
            return QStringLiteral("+");
        }
    }
    void SetValue(double value) {
        Value = value;
        emit dataChanged(index(0, 1), index(0, 1));
    }

private:
    int Count;
    double Value = 0.5;
};

QWidget* BuildVirtual(int rows, std::unique_ptr<RowsModel>& model) {
    model = std::make_unique<RowsModel>(rows);
    auto* view = new QTableView;
    view->setModel(model.get());
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->resize(480, 510);
    view->show();
    return view;
}

// ---- the benchmarks -------------------------------------------------------------------------

void QtPanelFirstPaint(benchmark::State& state) {
    Panel panel(static_cast<int>(state.range(0)));
    if (!panel.Ok) {
        state.SkipWithError(panel.Message.c_str());
        return;
    }
    for (auto _ : state) {
        QWidget* window = panel.Open();
        if (!window) {
            state.SkipWithError("the editor did not open");
            break;
        }
        Paint(window);
        state.PauseTiming();
        panel.Close();
        state.ResumeTiming();
    }
}

// The same panel opened with no view: what the module and the toolkit cost at that size.
void QtHeadlessOpen(benchmark::State& state) {
    Panel panel(static_cast<int>(state.range(0)));
    panel.View.reset();
    if (!panel.Ok) {
        state.SkipWithError(panel.Message.c_str());
        return;
    }
    std::string message;
    for (auto _ : state) {
        if (!panel.Session.OpenEditor("Big", message)) {
            state.SkipWithError(message.c_str());
            break;
        }
        state.PauseTiming();
        panel.Close();
        state.ResumeTiming();
    }
}

void QtBareFirstPaint(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QWidget* window = BuildBare(rows);
        Paint(window);
        state.PauseTiming();
        delete window;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void QtVirtualFirstPaint(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    std::unique_ptr<RowsModel> model;
    for (auto _ : state) {
        QWidget* window = BuildVirtual(rows, model);
        Paint(window);
        state.PauseTiming();
        delete window;
        model.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void QtPanelClose(benchmark::State& state) {
    Panel panel(static_cast<int>(state.range(0)));
    if (!panel.Ok) {
        state.SkipWithError(panel.Message.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QWidget* window = panel.Open();
        if (!window) {
            state.SkipWithError("the editor did not open");
            break;
        }
        Paint(window);
        state.ResumeTiming();
        panel.Close();
    }
}

void QtBareClose(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QWidget* window = BuildBare(rows);
        Paint(window);
        state.ResumeTiming();
        delete window;
        QApplication::processEvents();
    }
}

// The panel's window opened and drawn once; null (the benchmark skipped) when it did not open.
QWidget* OpenDrawn(Panel& panel, benchmark::State& state) {
    QWidget* window = panel.Ok ? panel.Open() : nullptr;
    if (!window) {
        state.SkipWithError("the editor did not open");
        return nullptr;
    }
    Paint(window);
    return window;
}

// Counts the paint events of a window's widgets: what one change had drawn.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) {
        window->installEventFilter(this);
        for (QWidget* widget : window->findChildren<QWidget*>())
            widget->installEventFilter(this);
    }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        Paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// One value changed, then what the change dirtied drawn by the event loop, as in a window a
// person uses; counter: the widgets drawn per change (paints). Not window->repaint(): from 140
// rows on, that also draws the scroll bar again (the Fusion style's groove goes through Qt's
// threaded rasteriser, about 0.1 ms of hand-offs between threads), which a panel of 10 rows
// does not have, and which no value change touches: it made N=10 look eight times cheaper. The
// window has the anchors' size (480x510) at every N.
template <class Change>
void ChangeAndDraw(benchmark::State& state, QWidget* window, Change change) {
    window->resize(480, 510);
    Paint(window);
    PaintCounter counter(window);
    for (auto _ : state) {
        change();
        QApplication::processEvents();
    }
    state.counters["paints"] =
        benchmark::Counter(counter.Paints, benchmark::Counter::kAvgIterations);
}

// The first row's spinner turned by one step, as a script does.
void QtPanelValueChange(benchmark::State& state) {
    Panel panel(static_cast<int>(state.range(0)));
    QWidget* window = OpenDrawn(panel, state);
    if (!window)
        return;
    VelDialog* spinner = VelDialogPath::Find(panel.Session.GetWindows().GetLastWindow()->GetPanel(),
                                             "frame[1]/scalarSpinner");
    if (!spinner) {
        state.SkipWithError("no spinner in the first row");
        return;
    }
    int direction = 1;
    ChangeAndDraw(state, window, [&] {
        VelUserInput::SpinSpinner(*spinner, direction);
        direction = -direction;
    });
}

void QtBareValueChange(benchmark::State& state) {
    QWidget* window = BuildBare(static_cast<int>(state.range(0)));
    Paint(window);
    auto* spin = window->findChild<QDoubleSpinBox*>();
    double value = 0.5;
    ChangeAndDraw(state, window, [&] {
        value = value == 0.5 ? 1.5 : 0.5;
        spin->setValue(value);
    });
    delete window;
    QApplication::processEvents();
}

// The rows of the panel whose Qt widgets exist.
int MadeRows(QWidget* window) {
    int rows = 0;
    for (QLabel* label : window->findChildren<QLabel*>())
        rows += label->objectName().startsWith(QStringLiteral("parameterLabel")) ? 1 : 0;
    return rows;
}

void QtPanelScrollPage(benchmark::State& state) {
    Panel panel(static_cast<int>(state.range(0)));
    QWidget* window = OpenDrawn(panel, state);
    if (!window)
        return;
    auto* scroll = window->findChild<QScrollArea*>();
    if (!scroll) {
        state.SkipWithError("the editor has no scrolled area");
        return;
    }
    QScrollBar* bar = scroll->verticalScrollBar();
    const int atOpen = MadeRows(window);
    int most = atOpen;
    for (auto _ : state) {
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        Paint(window);
        // Released rows go once the handler is done, as in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.PauseTiming();
        most = std::max(most, MadeRows(window));
        state.ResumeTiming();
    }
    state.counters["made_at_open"] = atOpen;
    state.counters["most_made"] = most;
}

void QtPanelMemory(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Panel panel(rows);
    if (!panel.Ok) {
        state.SkipWithError(panel.Message.c_str());
        return;
    }
    // Once first, so that what Qt keeps for the process (fonts, style, icons) is counted nowhere.
    if (QWidget* window = panel.Open())
        Paint(window);
    panel.Close();
    for (auto _ : state) {
        // The headless panel, then the same with its Qt widgets.
        panel.View.reset();
        std::size_t before = BytesInUse();
        std::string message;
        panel.Session.OpenEditor("Big", message);
        const std::size_t headless = BytesInUse() - before;
        panel.Close();
        panel.View.reset(new VelQtView);
        before = BytesInUse();
        QWidget* window = panel.Open();
        if (!window) {
            state.SkipWithError("the editor did not open");
            break;
        }
        Paint(window);
        const std::size_t shown = BytesInUse() - before;
        state.counters["bytes"] = static_cast<double>(shown) - static_cast<double>(headless);
        state.counters["made_rows"] = MadeRows(window);
        // Then with every row made, for the cost of one made row.
        panel.View->MakeEveryRow();
        Paint(window);
        const std::size_t whole = BytesInUse() - before;
        state.counters["bytes_per_made_row"] =
            (static_cast<double>(whole) - static_cast<double>(headless)) /
            std::max(1, MadeRows(window));
        panel.Close();
    }
}

void QtBareMemory(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    delete BuildBare(rows);
    QApplication::processEvents();
    for (auto _ : state) {
        const std::size_t before = BytesInUse();
        QWidget* window = BuildBare(rows);
        Paint(window);
        const double bytes = static_cast<double>(BytesInUse() - before);
        state.counters["bytes"] = bytes;
        state.counters["bytes_per_made_row"] = bytes / rows;
        delete window;
        QApplication::processEvents();
    }
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (int rows : {10, 140, 500, 2000, 8000})
        benchmark->Arg(rows);
    benchmark->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(QtPanelFirstPaint)->Apply(Sizes);
BENCHMARK(QtHeadlessOpen)->Apply(Sizes);
BENCHMARK(QtBareFirstPaint)->Apply(Sizes);
BENCHMARK(QtVirtualFirstPaint)->Apply(Sizes);
BENCHMARK(QtPanelClose)->Apply(Sizes);
BENCHMARK(QtBareClose)->Apply(Sizes);
BENCHMARK(QtPanelValueChange)->Apply(Sizes);
BENCHMARK(QtBareValueChange)->Apply(Sizes);
BENCHMARK(QtPanelScrollPage)->Apply(Sizes);
BENCHMARK(QtPanelMemory)->Apply(Sizes)->Iterations(1);
BENCHMARK(QtBareMemory)->Apply(Sizes)->Iterations(1);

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
