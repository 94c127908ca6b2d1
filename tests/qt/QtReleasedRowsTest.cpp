// Rows of a long panel scrolled far away are released again, with real Qt events: a panel
// scrolled through keeps a bounded number of Qt widgets, a row made again shows what the toolkit
// holds now (also a change made while it was released), the row holding the focus stays, and an
// accessibility client finds every row of a panel by name, made or not, none released after.
#include "host/dialog/VelUserInput.h"
#include "host/qt/VelQtParts.h"
#include "tests/qt/QtPanelFixture.h"
#include "tests/qt/QtViewFixture.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <functional>
#include <set>

namespace {

QWidget* LastWindow(ViewedSession& session) {
    const std::vector<QWidget*> windows = session.View->Windows();
    return windows.empty() ? nullptr : windows.back();
}

// Hands every pending event on, deletions of released rows and layouts too (as the event loop
// does before it draws).
void Settle() {
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

QScrollBar* BarOf(QWidget* window) {
    auto* scroll = window->findChild<VelQtScrollArea*>();
    return scroll ? scroll->verticalScrollBar() : nullptr;
}

// Presses `key` on the window's scroll bar `times` times, as a person pages through the panel.
void Press(QWidget* window, Qt::Key key, int times) {
    QScrollBar* bar = BarOf(window);
    ASSERT_NE(nullptr, bar);
    for (int press = 0; press < times; ++press) {
        QTest::keyClick(bar, key);
        Settle();
    }
}

QLabel* RowLabel(QWidget* window, int row) {
    return window->findChild<QLabel*>(QStringLiteral("parameterLabel%1").arg(row));
}

TEST_F(QtViewTest, RowsScrolledFarAwayAreReleasedAndMadeAgainAsTheToolkitHoldsThem) {
    QTemporaryDir folder;
    ViewedSession session(QString(), WriteLongScene(folder.path().toStdString(), 2000));
    ASSERT_TRUE(session.Play("open Long"));
    QWidget* window = LastWindow(session);
    ASSERT_NE(nullptr, window);
    Settle();
    const int opened = session.View->MadeCount();
    ASSERT_NE(nullptr, RowLabel(window, 1));
    auto* spin = session.Qt<QAbstractSpinBox>("frame[1]/scalarSpinner");
    ASSERT_NE(nullptr, spin);
    const QString before = spin->text();

    // Paging down through a third of the panel: the rows left far behind go, and the view holds
    // about as many Qt widgets as when it opened, not one for every row passed.
    // (The window may give its first field the focus, which keeps that row: the focus goes.)
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    Press(window, Qt::Key_PageDown, 60);
    EXPECT_EQ(nullptr, RowLabel(window, 1));
    EXPECT_LT(session.View->MadeCount(), 8 * opened);
    EXPECT_GT(BarOf(window)->value(), 0);
    // Rows in view are made.
    int shown = 0;
    for (QLabel* label : window->findChildren<QLabel*>())
        shown += label->objectName().startsWith(QStringLiteral("parameterLabel")) &&
                         label->isVisible() && !label->visibleRegion().isEmpty()
                     ? 1
                     : 0;
    EXPECT_GT(shown, 0);

    // A change while the first row is released shows once it is made again.
    VelDialog* spinner = session.Widget("frame[1]/scalarSpinner");
    ASSERT_NE(nullptr, spinner);
    ASSERT_TRUE(VelUserInput::SpinSpinner(*spinner, 1));
    Settle();
    Press(window, Qt::Key_Home, 1);
    EXPECT_EQ(0, BarOf(window)->value());
    ASSERT_NE(nullptr, RowLabel(window, 1));
    auto* again = session.Qt<QAbstractSpinBox>("frame[1]/scalarSpinner");
    ASSERT_NE(nullptr, again);
    EXPECT_NE(before, again->text());
    EXPECT_EQ(static_cast<const VelQtSpinBox*>(again)->GetShown(), again->text());
    // And a person's turn of it reaches the model as on a row never released.
    const std::string turned = session.State("Long");
    again->setFocus();
    QTest::keyClick(again, Qt::Key_Down);
    Settle();
    EXPECT_NE(turned, session.State("Long"));
}

TEST_F(QtViewTest, TheRowHoldingTheFocusIsNotReleased) {
    QTemporaryDir folder;
    ViewedSession session(QString(), WriteLongScene(folder.path().toStdString(), 2000));
    ASSERT_TRUE(session.Play("open Long"));
    QWidget* window = LastWindow(session);
    ASSERT_NE(nullptr, window);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    Settle();
    auto* spin = session.Qt<QAbstractSpinBox>("frame[1]/scalarSpinner");
    ASSERT_NE(nullptr, spin);
    spin->setFocus();
    ASSERT_EQ(spin, QApplication::focusWidget());
    QPointer<QAbstractSpinBox> kept(spin);
    Press(window, Qt::Key_PageDown, 40);
    Press(window, Qt::Key_End, 1);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept.data(), QApplication::focusWidget());
    EXPECT_EQ(spin, session.Qt<QAbstractSpinBox>("frame[1]/scalarSpinner"));
    // The rows around it went.
    EXPECT_EQ(nullptr, RowLabel(window, 40));
}

// The accessible names of `object` and of everything under it.
void Names(QAccessibleInterface* object, std::set<QString>& names) {
    if (!object)
        return;
    const QString name = object->text(QAccessible::Name);
    if (!name.isEmpty())
        names.insert(name);
    for (int child = 0; child < object->childCount(); ++child)
        Names(object->child(child), names);
}

TEST_F(QtViewTest, AnAccessibilityClientFindsEveryRowByNameAndNoneIsReleasedAfter) {
    QTemporaryDir folder;
    const int rows = 300;
    ViewedSession session(QString(), WriteLongScene(folder.path().toStdString(), rows));
    ASSERT_TRUE(session.Play("open Long"));
    QWidget* window = LastWindow(session);
    ASSERT_NE(nullptr, window);
    Settle();
    ASSERT_EQ(nullptr, RowLabel(window, rows)) << "the rows out of view are made at once";

    // A screen reader reads the window: its accessible tree holds every row.
    std::set<QString> names;
    Names(QAccessible::queryAccessibleInterface(window), names);
    for (int row = 1; row <= rows; ++row) {
        QLabel* label = RowLabel(window, row);
        ASSERT_NE(nullptr, label) << "row " << row;
        ASSERT_FALSE(label->text().isEmpty());
        EXPECT_EQ(1u, names.count(label->text())) << label->text().toStdString();
    }
    // And none goes while the window is read.
    Settle();
    const int made = session.View->MadeCount();
    Press(window, Qt::Key_End, 1);
    Press(window, Qt::Key_Home, 1);
    EXPECT_EQ(made, session.View->MadeCount());
    EXPECT_NE(nullptr, RowLabel(window, rows));

    // A client that says it reads everything (the platform's accessibility turned on) finds the
    // panels opened after whole at once.
    QAccessible::setActive(true);
    const std::unique_ptr<void, std::function<void(void*)>> stop(
        reinterpret_cast<void*>(1), [](void*) { QAccessible::setActive(false); });
    if (!QAccessible::isActive())
        return; // the platform has no accessibility (offscreen)
    // A panel opened while it reads is made whole at once.
    session.Play("close\nopen Long");
    Settle();
    window = LastWindow(session);
    ASSERT_NE(nullptr, window);
    EXPECT_NE(nullptr, RowLabel(window, rows));
}

// In a panel shown in sections (a header above each group's rows), rows paged far away are
// released too, and paging back to the top shows the first rows again where they were.
TEST_F(QtViewTest, RowsOfAPanelInSectionsAreReleasedAndComeBackInPlace) {
    QTemporaryDir folder;
    const int count = 1200;
    QDir(folder.path()).mkpath(QStringLiteral("catalogs"));
    WriteLongSectionedScene(folder.path(), count, 200);
    SectionedSession viewed(folder.filePath("long.json"));
    QWidget* window = viewed.Open("Long");
    ASSERT_NE(nullptr, window);
    Settle();
    const int top = viewed.Top(window, "Row 2");
    ASSERT_GE(top, 0);
    const int opened = viewed.View->MadeCount();
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    Press(window, Qt::Key_PageDown, 80);
    EXPECT_EQ(nullptr, window->findChild<QLabel*>(QStringLiteral("parameterLabel2")));
    EXPECT_LT(viewed.View->MadeCount(), 8 * opened);
    Press(window, Qt::Key_Home, 1);
    EXPECT_TRUE(viewed.Shown(window, "Row 2"));
    EXPECT_EQ(top, viewed.Top(window, "Row 2"));
}

} // namespace
