// Long panels and live drags, with real Qt events: the rows of a long panel are made as they come
// into view and behave as if every row existed (editing at the end, Tab through every row, focus
// and scroll kept across a rebuild); a drag reaches the model and the other windows at every
// position, and stays one step of the history.
#include "host/dialog/VelDialogPath.h"
#include "host/qt/VelQtParts.h"
#include "host/system/VelCatalogStore.h"
#include "tests/qt/QtViewFixture.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdint>
#include <set>

namespace {

QWidget* LastWindow(ViewedSession& session) {
    const std::vector<QWidget*> windows = session.View->Windows();
    return windows.empty() ? nullptr : windows.back();
}

void Activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

// Scrolls the editor window to the end of its panel with the End key on its scroll bar, until the
// rows made on the way no longer lengthen it.
void ScrollToEnd(QWidget* window) {
    auto* scroll = window->findChild<VelQtScrollArea*>();
    ASSERT_NE(nullptr, scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    for (int round = 0; round < 10; ++round) {
        QTest::keyClick(bar, Qt::Key_End);
        QApplication::processEvents();
        if (bar->value() == bar->maximum())
            break;
    }
    EXPECT_EQ(bar->maximum(), bar->value());
}

// The grid row of the panel that the toolkit widget `widget` sits in (its ancestor that is a
// child of the shader frame), or -1.
int PanelRow(const VelDialog* widget) {
    for (const VelDialog* at = widget; at && at->GetParent(); at = at->GetParent())
        if (at->GetParent()->GetName() == "shaderFrame")
            return at->GetGridConstraints().Row;
    return -1;
}

int CountWidgets(const VelDialog* widget) {
    int count = 1;
    for (const VelDialog* child = widget->GetFirstChild(); child; child = child->GetNextSibling())
        count += CountWidgets(child);
    return count;
}

// The toolkit widget the Qt widget with the focus presents (or is part of).
const VelDialog* FocusedToolkitWidget(ViewedSession& session) {
    for (QWidget* at = QApplication::focusWidget(); at; at = at->parentWidget())
        if (const VelDialog* widget = session.View->ToolkitWidgetOf(at))
            return widget;
    return nullptr;
}

// The end of a long panel is edited as the beginning is: its rows are made when scrolled to, and
// what typing there does is what the script does.
TEST_F(QtViewTest, LongPanelIsEditedAtItsEndAsAScriptDoes) {
    QTemporaryDir folder;
    const std::string scene = WriteLongScene(folder.path().toStdString(), 2000);
    const std::string field = "frame[2000]/frame/stringEditor";
    std::string byPerson, byScript;
    {
        ViewedSession session(QString(), scene);
        ASSERT_TRUE(session.Play("open Long"));
        QWidget* window = LastWindow(session);
        ASSERT_NE(nullptr, window);
        // Only the rows in view are made when the window opens.
        EXPECT_EQ(nullptr, window->findChild<QLabel*>("parameterLabel2000"));
        const int widgets = CountWidgets(session.Session->GetWindows().GetLastWindow());
        EXPECT_LT(session.View->MadeCount(), widgets / 20);
        ScrollToEnd(window);
        auto* last = window->findChild<QLabel*>("parameterLabel2000");
        ASSERT_NE(nullptr, last);
        QWidget* viewport = window->findChild<VelQtScrollArea*>()->viewport();
        EXPECT_TRUE(
            viewport->rect().intersects(QRect(last->mapTo(viewport, QPoint(0, 0)), last->size())));
        EXPECT_LT(session.View->MadeCount(), widgets / 10);
        auto* line = session.Qt<QLineEdit>(field);
        ASSERT_NE(nullptr, line);
        Activate(window);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, "edited at the end");
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        byPerson = session.State("Long");
    }
    {
        ViewedSession session(QString(), scene);
        ASSERT_TRUE(session.Play("open Long\ntype " + field + " \"edited at the end\""));
        byScript = session.State("Long");
    }
    EXPECT_NE(std::string::npos, byScript.find("edited at the end"));
    EXPECT_EQ(byScript, byPerson);
}

// The host reaches a widget of a row not made yet, which makes its row; a widget gone, or an
// address that never held a widget, reaches nothing, and is never read (the sanitizers see it).
TEST_F(QtViewTest, OnlyLivingWidgetsAreReached) {
    QTemporaryDir folder;
    const std::string scene = WriteLongScene(folder.path().toStdString(), 300);
    ViewedSession session(QString(), scene);
    ASSERT_TRUE(session.Play("open Long"));
    QWidget* window = LastWindow(session);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(nullptr, window->findChild<QLabel*>("parameterLabel250"));
    EXPECT_NE(nullptr, session.Qt<QLineEdit>("frame[250]/frame/stringEditor"));
    EXPECT_NE(nullptr, window->findChild<QLabel*>("parameterLabel250"));
    // A widget inside a row, and a row, neither made, then gone with their window.
    const VelDialog* inside = session.Widget("frame[278]/frame/stringEditor");
    const VelDialog* row = session.Widget("frame[290]");
    ASSERT_NE(nullptr, inside);
    ASSERT_NE(nullptr, row);
    ASSERT_TRUE(session.Play("close"));
    VelDialogEvents::FlushDelayedDestructions();
    QApplication::processEvents();
    EXPECT_TRUE(session.View->Windows().empty());
    EXPECT_EQ(nullptr, session.View->WidgetFor(inside));
    EXPECT_EQ(nullptr, session.View->WidgetFor(row));
    const std::uint64_t notAWidget[64] = {};
    EXPECT_EQ(nullptr, session.View->WidgetFor(reinterpret_cast<const VelDialog*>(notAWidget)));
    EXPECT_EQ(nullptr, session.View->ActionFor(reinterpret_cast<const VelDialog*>(notAWidget)));
}

// Tab goes through every row in order, making each row as the focus reaches it.
TEST_F(QtViewTest, TabVisitsEveryRowOfALongPanelInOrder) {
    QTemporaryDir folder;
    const int rows = 120;
    ViewedSession session(QString(), WriteLongScene(folder.path().toStdString(), rows));
    ASSERT_TRUE(session.Play("open Long"));
    QWidget* window = LastWindow(session);
    ASSERT_NE(nullptr, window);
    Activate(window);
    auto* first = session.Qt<QAbstractSpinBox>("frame[1]/scalarSpinner");
    ASSERT_NE(nullptr, first);
    first->setFocus();
    std::vector<int> seen{0};
    for (int press = 0; press < 8 * rows && seen.back() < rows - 1; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const int row = PanelRow(FocusedToolkitWidget(session));
        ASSERT_GE(row, seen.back()) << "after " << press + 1 << " presses";
        if (row != seen.back())
            seen.push_back(row);
    }
    ASSERT_EQ(static_cast<std::size_t>(rows), seen.size());
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(row, seen[static_cast<std::size_t>(row)]);
    // Shift+Tab goes back up into the row before.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(rows - 2, PanelRow(FocusedToolkitWidget(session)));
}

// A panel rebuilt because another window changed the shader keeps its scroll position and gives
// the focus back to the widget at the same place.
TEST_F(QtViewTest, RebuiltLongPanelKeepsScrollAndFocus) {
    QTemporaryDir folder;
    ViewedSession session(QString(), WriteLongScene(folder.path().toStdString(), 300));
    ASSERT_TRUE(session.Play("open Long"));
    QWidget* first = LastWindow(session);
    ASSERT_TRUE(session.Play("open Long"));
    ASSERT_NE(first, LastWindow(session));
    Activate(first);
    QScrollBar* bar = first->findChild<VelQtScrollArea*>()->verticalScrollBar();
    for (int page = 0; page < 6; ++page)
        QTest::keyClick(bar, Qt::Key_PageDown);
    QApplication::processEvents();
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);
    // A spin box in view.
    QWidget* viewport = first->findChild<VelQtScrollArea*>()->viewport();
    QAbstractSpinBox* chosen = nullptr;
    for (auto* spin : first->findChildren<QAbstractSpinBox*>())
        if (spin->isVisible() &&
            viewport->rect().contains(QRect(spin->mapTo(viewport, QPoint(0, 0)), spin->size()))) {
            chosen = spin;
            break;
        }
    ASSERT_NE(nullptr, chosen);
    chosen->setFocus();
    QApplication::processEvents();
    const VelDialog* toolkitWindow = session.View->ToolkitWidgetOf(first);
    const std::string path =
        VelDialogPath::Of(session.View->ToolkitWidgetOf(chosen), toolkitWindow);
    const VelDialog* panel = session.Session->GetWindows().GetWindows().front()->GetPanel();

    ASSERT_TRUE(session.Play("toggle frame[2]/booleanCheck"));
    ASSERT_NE(panel, session.Session->GetWindows().GetWindows().front()->GetPanel())
        << "the first window's panel was not rebuilt";
    EXPECT_EQ(scrolled, bar->value());
    const VelDialog* focused = FocusedToolkitWidget(session);
    ASSERT_NE(nullptr, focused);
    EXPECT_EQ(path, VelDialogPath::Of(focused, toolkitWindow));
}

struct DragCase {
    const char* Name;
    const char* Path;
    /// Where the press is and how far each of the moves goes, in pixels.
    QPoint (*Press)(QWidget* control);
    int Step;
};

QPoint SliderHandle(QWidget* control) {
    auto* slider = static_cast<QSlider*>(control);
    const double fraction = static_cast<double>(slider->value() - slider->minimum()) /
                            std::max(1, slider->maximum() - slider->minimum());
    return QPoint(5 + static_cast<int>(fraction * (slider->width() - 10)), slider->height() / 2);
}

QPoint Middle(QWidget* control) {
    return control->rect().center();
}

void PrintTo(const DragCase& drag, std::ostream* out) {
    *out << drag.Name;
}

class LiveDrag : public QtViewTest, public ::testing::WithParamInterface<DragCase> {};

// While a person drags, each position reaches the model and a second window on the same shader
// shows it before the release; the whole drag is one step: one undo takes it back.
TEST_P(LiveDrag, ReachesTheOtherWindowBeforeTheRelease) {
    const DragCase& drag = GetParam();
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface\nopen Surface"));
    const std::string before = session.State("Surface");
    const std::vector<VelRmaEditorWindow*> windows = session.Session->GetWindows().GetWindows();
    ASSERT_EQ(2u, windows.size());
    auto otherText = [&] {
        const VelDialog* other = VelDialogPath::Find(windows.front()->GetPanel(), drag.Path);
        QWidget* shown = other ? session.View->WidgetFor(other) : nullptr;
        return shown ? shown->findChild<QLabel*>()->text() : QString();
    };
    QWidget* box = session.View->WidgetFor(session.Widget(drag.Path));
    ASSERT_NE(nullptr, box);
    QWidget* control = box->findChild<QSlider*>();
    if (!control)
        control = box->findChild<VelQtWheel*>();
    ASSERT_NE(nullptr, control);
    QLabel* ownText = box->findChild<QLabel*>();
    const QString start = ownText->text();
    ASSERT_EQ(start, otherText());

    const QPoint from = drag.Press(control);
    QTest::mousePress(control, Qt::LeftButton, {}, from);
    std::set<QString> shownByOther;
    for (int move = 1; move <= 3; ++move) {
        const QPoint at = from + QPoint(drag.Step * move, 0);
        QMouseEvent event(QEvent::MouseMove, at, control->mapToGlobal(at), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control, &event);
        QApplication::processEvents();
        EXPECT_EQ(ownText->text(), otherText()) << "move " << move;
        shownByOther.insert(otherText());
    }
    EXPECT_NE(start, otherText()) << "the other window saw nothing before the release";
    EXPECT_EQ(3u, shownByOther.size()) << "each position reaches the other window";
    QTest::mouseRelease(control, Qt::LeftButton, {}, from + QPoint(drag.Step * 3, 0));
    QApplication::processEvents();
    EXPECT_EQ(ownText->text(), otherText());
    EXPECT_NE(before, session.State("Surface"));

    ASSERT_TRUE(session.Play("undo"));
    EXPECT_EQ(before, session.State("Surface"));
}

const DragCase Drags[] = {
    {"Slider", "frame[2]/scalarSlider", &SliderHandle, 20},
    {"Wheel", "frame[3]/scalarWheel", &Middle, 3 * VelQtWheel::PixelsPerStep},
};

INSTANTIATE_TEST_SUITE_P(SliderAndWheel, LiveDrag, ::testing::ValuesIn(Drags),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             return std::string(info.param.Name);
                         });

// The view finds its icons on the path the host set and changes no process-wide setting.
TEST_F(QtViewTest, ViewLeavesTheCatalogSearchPathAlone) {
    ViewedSession session;
    const std::vector<std::string> before = VelCatalogStore::Get().SearchPath();
    ASSERT_TRUE(session.Play("open Surface"));
    auto* button = session.Qt<QToolButton>("parameterButton1");
    ASSERT_NE(nullptr, button);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(before, VelCatalogStore::Get().SearchPath());
}

} // namespace
