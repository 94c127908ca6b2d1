// The Qt view mirrors the widget trees faithfully: after every step of the example tour, every
// toolkit widget of every open window has its Qt counterpart with the same enabled state,
// visibility, text and value, and destroyed widgets have none. Panels rebuilt inside a window
// and windows destroyed later are followed too.
#include "host/dialog/VelDlgCheckButton.h"
#include "host/dialog/VelDlgCombo.h"
#include "host/dialog/VelDlgContextualMenu.h"
#include "host/dialog/VelDlgDialog.h"
#include "host/dialog/VelDlgEditor.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgPushItem.h"
#include "host/dialog/VelDlgSelectorList.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelDlgWindow.h"
#include "host/dialog/VelRmaColorSlider.h"
#include "host/dialog/VelRmaImageSelector.h"
#include "host/dialog/VelRmaScalarControl.h"
#include "host/qt/VelQtParts.h"
#include "tests/qt/QtViewFixture.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>

namespace {

QString Text(const VelUnicodeString& text) {
    return QString::fromStdString(text.ConvertToUTF8());
}

bool Disabled(const VelDialog* widget) {
    return widget->GetSensitivity() == VelDlgInsensitive;
}
bool Hidden(const VelDialog* widget) {
    return widget->GetVisibility() == VelDlgHidden;
}

// Whether the toolkit lets a person reach `widget` as far as its window goes: a dialog is a
// window of its own on the screen.
bool ReachableInWindow(const VelDialog* widget, bool (*blocked)(const VelDialog*)) {
    for (const VelDialog* at = widget; at; at = at->GetParent()) {
        if (blocked(at))
            return false;
        if (dynamic_cast<const VelDlgWindow*>(at))
            return true;
    }
    return true;
}

// Checks `widget` and everything under it; counts the widgets seen.
void CheckMirror(const VelQtView& view, const VelDialog* widget, int& count,
                 const std::string& step) {
    ++count;
    const std::string where = step + ": " + widget->GetPath();
    if (dynamic_cast<const VelDlgContextualMenu*>(widget)) {
        // A menu is a popup; its items are what a person sees.
    } else if (dynamic_cast<const VelDlgPushItem*>(widget)) {
        QAction* action = view.ActionFor(widget);
        ASSERT_NE(nullptr, action) << where;
        EXPECT_EQ(!Disabled(widget), action->isEnabled()) << where;
        EXPECT_EQ(!Hidden(widget), action->isVisible()) << where;
        EXPECT_EQ(Text(widget->GetTitle()), action->text()) << where;
    } else {
        QWidget* qt = view.WidgetFor(widget);
        ASSERT_NE(nullptr, qt) << where;
        EXPECT_EQ(ReachableInWindow(widget, Disabled), qt->isEnabled()) << where;
        if (dynamic_cast<const VelDlgWindow*>(widget)) {
            EXPECT_EQ(!Hidden(widget), qt->isVisible()) << where;
            EXPECT_EQ(Text(widget->GetTitle()), qt->windowTitle()) << where;
        } else {
            EXPECT_EQ(ReachableInWindow(widget, Hidden), qt->isVisibleTo(qt->window())) << where;
        }
        if (!widget->GetShortHelp().IsNull()) {
            EXPECT_TRUE(qt->toolTip().startsWith(Text(widget->GetShortHelp()))) << where;
        }
        if (dynamic_cast<const VelDlgLabel*>(widget)) {
            EXPECT_EQ(Text(widget->GetTitle()), qobject_cast<QLabel*>(qt)->text()) << where;
        } else if (auto* check = dynamic_cast<const VelDlgCheckButton*>(widget)) {
            EXPECT_EQ(check->GetState() == VelDlgChecked, qobject_cast<QCheckBox*>(qt)->isChecked())
                << where;
        } else if (auto* combo = dynamic_cast<const VelDlgCombo*>(widget)) {
            auto* box = qobject_cast<QComboBox*>(qt);
            ASSERT_EQ(combo->GetLineCount(), box->count()) << where;
            EXPECT_EQ(combo->GetSelect(), box->currentIndex()) << where;
            for (int line = 0; line < box->count(); ++line)
                EXPECT_EQ(Text(combo->GetLine(line)), box->itemText(line)) << where;
        } else if (auto* spinner = dynamic_cast<const VelDlgSpinner*>(widget)) {
            EXPECT_EQ(QString::fromStdString(spinner->GetDisplayedText()),
                      qobject_cast<QAbstractSpinBox*>(qt)->text())
                << where;
        } else if (auto* editor = dynamic_cast<const VelDlgEditor*>(widget)) {
            EXPECT_EQ(Text(editor->GetText()), qobject_cast<QLineEdit*>(qt)->text()) << where;
        } else if (auto* control = dynamic_cast<const VelRmaScalarControl*>(widget)) {
            EXPECT_EQ(QString::fromStdString(control->GetDisplayedText()),
                      qt->findChild<QLabel*>()->text())
                << where;
        } else if (auto* color = dynamic_cast<const VelRmaColorSlider*>(widget)) {
            const QColor shown = qt->findChild<VelQtSwatch*>()->GetColor();
            EXPECT_NEAR(color->GetColor().Red, shown.redF(), 1.0 / 255) << where;
            EXPECT_NEAR(color->GetColor().Green, shown.greenF(), 1.0 / 255) << where;
            EXPECT_NEAR(color->GetColor().Blue, shown.blueF(), 1.0 / 255) << where;
        } else if (auto* image = dynamic_cast<const VelRmaImageSelector*>(widget)) {
            EXPECT_EQ(Text(image->GetImageName()), qt->findChild<QLineEdit*>()->text()) << where;
        } else if (auto* list = dynamic_cast<const VelDlgSelectorList*>(widget)) {
            auto* shown = qobject_cast<QListWidget*>(qt);
            ASSERT_EQ(list->GetLineCount(), shown->count()) << where;
            std::vector<int> selected;
            for (int line = 0; line < shown->count(); ++line) {
                EXPECT_EQ(Text(list->GetLine(line)), shown->item(line)->text()) << where;
                if (shown->item(line)->isSelected())
                    selected.push_back(line);
            }
            EXPECT_EQ(list->GetSelectedLines(), selected) << where;
        } else if (auto* dialog = dynamic_cast<const VelDlgDialog*>(widget)) {
            (void)dialog;
        }
    }
    for (const VelDialog* child : widget->GetChildren())
        CheckMirror(view, child, count, step);
}

void CheckAllWindows(ViewedSession& session, const std::string& step) {
    int count = 0;
    for (VelRmaEditorWindow* window : session.Session->GetWindows().GetWindows())
        CheckMirror(*session.View, window, count, step);
    // No counterpart outlives its widget: the view presents exactly the widgets that exist.
    EXPECT_EQ(count, session.View->PresentedCount()) << step;
    int shown = 0;
    for (QWidget* window : session.View->Windows())
        shown += window->isVisible() ? 1 : 0;
    int open = 0;
    for (VelRmaEditorWindow* window : session.Session->GetWindows().GetWindows()) {
        ++open;
        for (const VelDialog* child :
             window->GetPanel() ? window->GetPanel()->GetChildren() : std::vector<VelDialog*>())
            if (dynamic_cast<const VelDlgWindow*>(child) && !Hidden(child))
                ++open;
    }
    EXPECT_EQ(open, shown) << step;
}

TEST_F(QtViewTest, MirrorStaysFaithfulThroughTheTour) {
    const VelRmaScriptParseResult tour = VelRmaParseScriptFile(VEL_EXAMPLES "/tour.velrma");
    ASSERT_TRUE(tour.Ok) << tour.Message;
    ViewedSession session;
    for (const VelRmaScriptCommand& command : tour.Script.Commands) {
        VelRmaScript one{tour.Script.Path, {command}};
        std::string message;
        ASSERT_TRUE(session.Session->Run(one, message)) << message;
        QApplication::processEvents();
        CheckAllWindows(session, "after line " + std::to_string(command.Line));
        if (HasFatalFailure())
            return;
    }
}

// A panel destroyed and built again inside a window that stays (as the host does after a model
// change) is destruction and creation events: the Qt window stays, its old widgets go, the new
// ones appear in their cells.
TEST_F(QtViewTest, PanelRebuiltInsideAnExistingWindow) {
    VelQtView view;
    auto* window = new VelDlgWindow(nullptr, "window", 0);
    auto* panel = new VelDlgFrame(window, "panel", 0);
    auto* old = new VelDlgLabel(panel, "old", 0);
    old->SetTitle("Old");
    window->SetVisibility(VelDlgShown);
    VelDialogEvents::FlushObservations();
    QWidget* qtWindow = view.WidgetFor(window);
    ASSERT_NE(nullptr, qtWindow);
    ASSERT_NE(nullptr, view.WidgetFor(old));

    delete panel;
    EXPECT_EQ(nullptr, view.WidgetFor(old));
    EXPECT_EQ(nullptr, qtWindow->findChild<QLabel*>("old"));
    panel = new VelDlgFrame(window, "panel", 0);
    auto* fresh = new VelDlgLabel(panel, "fresh", 0);
    fresh->SetTitle("Fresh");
    fresh->SetGridConstraints(2, 1, 1, 1, 0);
    VelDialogEvents::FlushObservations();
    EXPECT_EQ(qtWindow, view.WidgetFor(window));
    auto* label = qobject_cast<QLabel*>(view.WidgetFor(fresh));
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("Fresh", label->text().toStdString());
    EXPECT_EQ(qtWindow, label->window());
    // Widgets added to a window on the screen are on the screen too.
    EXPECT_TRUE(qtWindow->isVisible());
    EXPECT_TRUE(label->isVisible());
    auto* grid = qobject_cast<QGridLayout*>(view.WidgetFor(panel)->layout());
    ASSERT_NE(nullptr, grid);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(2, row);
    EXPECT_EQ(1, column);
    delete window;
    EXPECT_EQ(0, view.PresentedCount());
    EXPECT_TRUE(view.Windows().empty());
}

// A dialog built under a widget of a row not made yet (of which the view keeps no record) is
// shown once it is, and goes with its window.
TEST_F(QtViewTest, DialogBuiltUnderARowNotMadeYetIsShown) {
    VelQtView view;
    auto* window = new VelDlgWindow(nullptr, "window", 0);
    auto* panel = new VelDlgFrame(window, "panel", 0);
    VelDlgLabel* last = nullptr;
    for (int row = 0; row < 300; ++row) {
        last = new VelDlgLabel(panel, "label" + std::to_string(row), 0);
        last->SetTitle("Row");
        last->SetGridConstraints(row, 0, 1, 1, 0);
    }
    window->SetVisibility(VelDlgShown);
    VelDialogEvents::FlushObservations();
    QApplication::processEvents();
    ASSERT_NE(nullptr, view.WidgetFor(window));
    ASSERT_LT(view.MadeCount(), 150);
    auto* dialog = new VelDlgDialog(last, "dialog", 0);
    dialog->SetTitle("From the last row");
    VelDialogEvents::FlushObservations();
    dialog->SetVisibility(VelDlgShown);
    QApplication::processEvents();
    EXPECT_EQ(2u, view.Windows().size());
    QWidget* shown = view.WidgetFor(dialog);
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ("From the last row", shown->windowTitle().toStdString());
    delete window;
    EXPECT_EQ(0, view.PresentedCount());
    EXPECT_TRUE(view.Windows().empty());
}

// A window whose destruction is delayed stays on the screen until the toolkit destroys it.
TEST_F(QtViewTest, DelayedDestructionRemovesTheWindowWhenItHappens) {
    VelQtView view;
    auto* window = new VelDlgDialog(nullptr, "dialog", 0);
    window->SetTitle("Pick one");
    window->SetVisibility(VelDlgShown);
    VelDialogEvents::FlushObservations();
    ASSERT_EQ(1u, view.Windows().size());
    EXPECT_TRUE(view.Windows().front()->isVisible());
    EXPECT_EQ("Pick one", view.Windows().front()->windowTitle().toStdString());
    window->RequestDelayedDestruction();
    EXPECT_EQ(1u, view.Windows().size());
    VelDialogEvents::FlushDelayedDestructions();
    EXPECT_TRUE(view.Windows().empty());
}

// Widgets outside any window are not shown; widgets that existed before the view are not either.
TEST_F(QtViewTest, OnlyWindowsMadeAfterTheViewAreShown) {
    auto* before = new VelDlgWindow(nullptr, "before", 0);
    VelDialogEvents::FlushObservations();
    {
        VelQtView view;
        auto* frame = new VelDlgFrame(nullptr, "loose", 0);
        new VelDlgLabel(frame, "label", 0);
        new VelDlgLabel(before, "late", 0);
        VelDialogEvents::FlushObservations();
        EXPECT_EQ(0, view.PresentedCount());
        delete frame;
    }
    delete before;
}

// A change updates the Qt widgets in place: the same Qt widget shows the new value.
TEST_F(QtViewTest, ChangesUpdateTheSameQtWidgets) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    QWidget* window = session.View->WidgetFor(session.Widget("/"));
    QWidget* slider = session.View->WidgetFor(session.Widget("frame[2]/scalarSlider"));
    ASSERT_NE(nullptr, slider);
    ASSERT_TRUE(
        session.Play("drag frame[2]/scalarSlider 0.4 0.55 0.7\ntoggle frame[1]/booleanCheck"));
    EXPECT_EQ(window, session.View->WidgetFor(session.Widget("/")));
    EXPECT_EQ(slider, session.View->WidgetFor(session.Widget("frame[2]/scalarSlider")));
    EXPECT_EQ("0.70", slider->findChild<QLabel*>()->text().toStdString());
}

// The connection menu opens on a right click on the child button, only while it is usable.
TEST_F(QtViewTest, ConnectionMenuOpensOnRightClick) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    auto* button = session.Qt<QToolButton>("parameterButton9");
    ASSERT_NE(nullptr, button);
    QMenu* menu = button->menu();
    ASSERT_NE(nullptr, menu);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4),
                            button->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(button, &click);
    EXPECT_TRUE(menu->isVisible());
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(3, items.size());
    EXPECT_EQ("Disconnect", items[1]->text().toStdString());
    EXPECT_TRUE(items[1]->isEnabled());
    menu->hide();
    // An unconnected row offers no disconnection.
    auto* other = session.Qt<QToolButton>("parameterButton2");
    EXPECT_FALSE(other->menu()->actions()[1]->isEnabled());
}

// The image selector shows a thumbnail of the named file when it exists, and none otherwise.
TEST_F(QtViewTest, ImageSelectorShowsAThumbnailOfAnExistingFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath("red.png")));
    ViewedSession session;
    session.View->SetImageFolder(folder.path());
    ASSERT_TRUE(session.Play("open Surface"));
    QWidget* selector = session.View->WidgetFor(session.Widget("frame[11]/textureSelector"));
    ASSERT_NE(nullptr, selector);
    auto thumbnail = [selector]() -> QLabel* {
        for (QLabel* label : selector->findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                return label;
        return nullptr;
    };
    EXPECT_EQ(nullptr, thumbnail()); // oak.jpg is not there
    ASSERT_TRUE(session.Play("image frame[11]/textureSelector red.png"));
    QLabel* shown = thumbnail();
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(shown->isVisibleTo(selector));
    EXPECT_EQ(QColor(Qt::red), shown->pixmap().toImage().pixelColor(2, 2));
    ASSERT_TRUE(session.Play("image frame[11]/textureSelector missing.png"));
    EXPECT_EQ(nullptr, thumbnail());
}

// The child buttons' icons are our drawings, found through the resource catalogs of the button's
// toolkit classes; a button whose icons are found nowhere shows a text instead.
TEST_F(QtViewTest, ButtonIconsComeFromTheResourceCatalogs) {
    {
        ViewedSession session;
        ASSERT_TRUE(session.Play("open Surface"));
        auto* unconnected = session.Qt<QToolButton>("parameterButton1");
        auto* connected = session.Qt<QToolButton>("parameterButton9");
        ASSERT_NE(nullptr, unconnected);
        ASSERT_NE(nullptr, connected);
        EXPECT_FALSE(unconnected->icon().isNull());
        EXPECT_EQ(Qt::ToolButtonIconOnly, unconnected->toolButtonStyle());
        EXPECT_NE(unconnected->icon().pixmap(20, 20).toImage(),
                  connected->icon().pixmap(20, 20).toImage());
        EXPECT_NE(unconnected->icon().pixmap(20, 20, QIcon::Normal).toImage(),
                  unconnected->icon().pixmap(20, 20, QIcon::Active).toImage());
    }
    {
        QTemporaryDir empty;
        ViewedSession session(empty.path());
        ASSERT_TRUE(session.Play("open Surface"));
        auto* button = session.Qt<QToolButton>("parameterButton1");
        ASSERT_NE(nullptr, button);
        EXPECT_TRUE(button->icon().isNull());
        EXPECT_FALSE(button->text().isEmpty());
    }
}

} // namespace
