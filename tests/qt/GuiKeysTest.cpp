// The keyboard: each key a person presses in a dialog, an editor window or on the thumb wheel
// reaches the toolkit as the equivalent click (or script action) does; the focus is shown on
// the view's own widgets; and the keys of the File and Edit menus work from every window, once.
#include "host/qt/VelQtParts.h"
#include "tests/qt/GuiWindowFixture.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

// The widget of `window` that a key pressed there goes to.
QWidget* KeyTarget(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : window;
}

// Makes `window` the active one, as a click on it does.
void ActivateWindow(QWidget* window) {
    ASSERT_NE(nullptr, window);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Presses `key` in `window`, made the active one first, as a person at the keyboard does.
void PressIn(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ActivateWindow(window);
    QTest::keyClick(KeyTarget(window), key, modifiers);
    QApplication::processEvents();
}

QWidget* Dialog(ViewedSession& s) {
    return s.View->WidgetFor(s.Widget("connectionDialog"));
}

void ClickLine(ViewedSession& s, int line) {
    QListWidget* list = s.Qt<QListWidget>("connectionDialog/shaderSelector");
    ASSERT_NE(nullptr, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(line)).center());
}

// The script drag to where `steps` steps of the thumb wheel from its start lead, in the wheel's
// own double arithmetic on the single-precision values the model holds.
std::string WheelValue(int steps) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g",
                  static_cast<double>(0.012f) + steps * static_cast<double>(0.0005f));
    return text;
}

std::string WheelSteps(int steps) {
    return "drag frame[3]/scalarWheel " + WheelValue(steps);
}

// A key on the thumb wheel, which a click gave the focus (a click alone turns nothing).
void KeyOnWheel(ViewedSession& s, Qt::Key key) {
    auto* wheel = s.Qt<VelQtWheel>("frame[3]/scalarWheel");
    ASSERT_NE(nullptr, wheel);
    ActivateWindow(wheel->window());
    QTest::mouseClick(wheel, Qt::LeftButton);
    ASSERT_TRUE(wheel->hasFocus());
    QTest::keyClick(wheel, key);
}

// A key held down on `widget`: its first press, `repeats` repeats, its release.
void HoldKey(QWidget* widget, Qt::Key key, int repeats) {
    ASSERT_NE(nullptr, widget);
    widget->setFocus();
    auto send = [widget, key](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < repeats; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
}

void HoldKeyOnWheel(ViewedSession& s, Qt::Key key, int repeats) {
    HoldKey(s.Qt<VelQtWheel>("frame[3]/scalarWheel"), key, repeats);
}

const InputCase KeyCases[] = {
    {"ReturnInTheDialogPressesOK", "open Legs\npress parameterButton2", "Legs",
     [](ViewedSession& s) {
         ClickLine(s, 1);
         PressIn(Dialog(s), Qt::Key_Return);
     },
     "select connectionDialog/shaderSelector 1\nok connectionDialog"},
    {"EnterOnTheKeypadPressesOK", "open Legs\npress parameterButton2", "Legs",
     [](ViewedSession& s) {
         ClickLine(s, 0);
         PressIn(Dialog(s), Qt::Key_Enter, Qt::KeypadModifier);
     },
     "select connectionDialog/shaderSelector 0\nok connectionDialog"},
    {"ArrowKeysChooseALineAndReturnTakesIt", "open Legs\npress parameterButton2", "Legs",
     [](ViewedSession& s) {
         ClickLine(s, 0);
         PressIn(Dialog(s), Qt::Key_Down);
         PressIn(Dialog(s), Qt::Key_Return);
     },
     "select connectionDialog/shaderSelector 0\nselect connectionDialog/shaderSelector 1\n"
     "ok connectionDialog"},
    {"EscapeInTheDialogCancels", "open Legs\npress parameterButton2", "Legs",
     [](ViewedSession& s) {
         ClickLine(s, 1);
         PressIn(Dialog(s), Qt::Key_Escape);
     },
     "select connectionDialog/shaderSelector 1\ncancel connectionDialog"},
    {"ReturnOnTheFocusedCancelCancels", "open Legs\npress parameterButton2", "Legs",
     [](ViewedSession& s) {
         ClickLine(s, 1);
         QPushButton* cancel =
             Dialog(s)->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
         cancel->setFocus();
         PressIn(Dialog(s), Qt::Key_Return);
     },
     "select connectionDialog/shaderSelector 1\ncancel connectionDialog"},
    {"EscapeClosesAnEditorWindow", "open Surface\npress parameterButton9", "Surface",
     [](ViewedSession& s) { PressIn(s.View->WidgetFor(s.Widget("/")), Qt::Key_Escape); }, "close"},
    {"CtrlWClosesAnEditorWindow", "open Surface\npress parameterButton9", "Surface",
     [](ViewedSession& s) {
         PressIn(s.View->WidgetFor(s.Widget("/")), Qt::Key_W, Qt::ControlModifier);
     },
     "close"},
    {"EscapeFromATextFieldClosesItsWindow", "open Surface", "Surface",
     [](ViewedSession& s) {
         auto* field = s.Qt<QLineEdit>("frame[10]/frame/stringEditor");
         ASSERT_NE(nullptr, field);
         ActivateWindow(field->window());
         field->setFocus();
         PressIn(field->window(), Qt::Key_Escape);
     },
     "close"},
    {"EscapeClosesAfterTheTypingGoesIn", "open Surface", "Surface",
     [](ViewedSession& s) {
         auto* field = s.Qt<QLineEdit>("frame[10]/frame/stringEditor");
         ASSERT_NE(nullptr, field);
         ActivateWindow(field->window());
         TypeWithoutReturn(field, "Walnut");
         PressIn(field->window(), Qt::Key_Escape);
     },
     "type frame[10]/frame/stringEditor Walnut\nclose"},
    {"CtrlWClosesTheDialogAsItsCloseBox", "open Legs\npress parameterButton2", "Legs",
     [](ViewedSession& s) { PressIn(Dialog(s), Qt::Key_W, Qt::ControlModifier); },
     "close-dialog connectionDialog"},
    {"WheelUpKey", "open Surface", "Surface", [](ViewedSession& s) { KeyOnWheel(s, Qt::Key_Up); },
     WheelSteps(1)},
    {"WheelRightKey", "open Surface", "Surface",
     [](ViewedSession& s) { KeyOnWheel(s, Qt::Key_Right); }, WheelSteps(1)},
    {"WheelDownKey", "open Surface", "Surface",
     [](ViewedSession& s) { KeyOnWheel(s, Qt::Key_Down); }, WheelSteps(-1)},
    {"WheelLeftKey", "open Surface", "Surface",
     [](ViewedSession& s) { KeyOnWheel(s, Qt::Key_Left); }, WheelSteps(-1)},
    {"WheelPageUp", "open Surface", "Surface",
     [](ViewedSession& s) { KeyOnWheel(s, Qt::Key_PageUp); }, WheelSteps(10)},
    {"WheelPageDown", "open Surface", "Surface",
     [](ViewedSession& s) { KeyOnWheel(s, Qt::Key_PageDown); }, WheelSteps(-10)},
    {"WheelUpKeyHeld", "open Surface", "Surface",
     [](ViewedSession& s) { HoldKeyOnWheel(s, Qt::Key_Up, 3); }, WheelSteps(4)},
};

class GuiKeyTest : public QtViewTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(GuiKeyTest, KeyDoesWhatTheScriptDoes) {
    ExpectTheInputDoesWhatTheScriptDoes(GetParam());
}

INSTANTIATE_TEST_SUITE_P(DialogsEditorsAndTheWheel, GuiKeyTest, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<InputCase>& info) {
                             return std::string(info.param.Name);
                         });

// OK is the dialog's default button, and Return does nothing while OK cannot be pressed.
TEST_F(QtViewTest, TheDialogsOKIsItsDefaultButton) {
    ViewedSession s;
    ASSERT_TRUE(s.Play("open Legs\npress parameterButton2"));
    QWidget* dialog = Dialog(s);
    ASSERT_NE(nullptr, dialog);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(nullptr, buttons);
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isDefault());
    EXPECT_FALSE(buttons->button(QDialogButtonBox::Cancel)->isDefault());
    if (!buttons->button(QDialogButtonBox::Ok)->isEnabled()) {
        const std::string before = s.State("Legs");
        PressIn(dialog, Qt::Key_Return);
        EXPECT_EQ(before, s.State("Legs"));
    }
}

// A key held down on the thumb wheel is one change, as a drag is: one undo takes it back.
TEST_F(QtViewTest, AKeyHeldOnTheWheelIsOneStep) {
    ViewedSession s;
    ASSERT_TRUE(s.Play("open Surface"));
    const VelRmaChangeHistory& history = s.Session->GetScene().GetHistory();
    const int steps = history.GetUndoCount();
    HoldKeyOnWheel(s, Qt::Key_PageUp, 2);
    EXPECT_EQ(steps + 1, history.GetUndoCount());
    // (in the unit shown, mm)
    EXPECT_TRUE(s.Play("expect-value Surface thickness 27"));
    // Each press of its own is a step of its own.
    KeyOnWheel(s, Qt::Key_Down);
    KeyOnWheel(s, Qt::Key_Down);
    EXPECT_EQ(steps + 3, history.GetUndoCount());
    ASSERT_TRUE(s.Play("undo\nundo\nundo\nexpect-value Surface thickness 12"));

    // At the end of the range a key changes nothing, and makes no step.
    ASSERT_TRUE(s.Play("drag frame[3]/scalarWheel 0.05"));
    const int atEnd = history.GetUndoCount();
    KeyOnWheel(s, Qt::Key_PageUp);
    EXPECT_EQ(atEnd, history.GetUndoCount());
    EXPECT_TRUE(s.Play("expect-value Surface thickness 50"));
}

// So is a key held down on a slider; a press of its own is a step of its own.
TEST_F(QtViewTest, AKeyHeldOnASliderIsOneStep) {
    ViewedSession s;
    ASSERT_TRUE(s.Play("open Surface"));
    const VelRmaChangeHistory& history = s.Session->GetScene().GetHistory();
    const int steps = history.GetUndoCount();
    QSlider* slider = s.Qt<QSlider>("frame[2]/scalarSlider");
    HoldKey(slider, Qt::Key_Right, 3);
    EXPECT_EQ(steps + 1, history.GetUndoCount());
    EXPECT_FALSE(slider->isSliderDown());
    EXPECT_TRUE(s.Play("expect-value Surface roughness 0.34"));
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(steps + 2, history.GetUndoCount());
    ASSERT_TRUE(s.Play("expect-value Surface roughness 0.33\nundo\nundo\n"
                       "expect-value Surface roughness 0.3"));
}

// Tab reaches the thumb wheel, and the view's own widgets show that they have the focus.
TEST_F(QtViewTest, TheViewsOwnWidgetsShowTheFocus) {
    ViewedSession s;
    ASSERT_TRUE(s.Play("open Legs\nopen Surface"));
    QWidget* wheel = s.Qt<VelQtWheel>("frame[3]/scalarWheel");
    QWidget* slider = s.Qt<QSlider>("frame[2]/scalarSlider");
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, slider);
    ActivateWindow(wheel->window());
    slider->setFocus();
    for (int tab = 0; tab < 8 && !wheel->hasFocus(); ++tab)
        QTest::keyClick(KeyTarget(wheel->window()), Qt::Key_Tab);
    ASSERT_TRUE(wheel->hasFocus()) << "Tab does not reach the thumb wheel";

    const auto& windows = s.Session->GetWindows().GetWindows();
    QWidget* swatch =
        s.View->WidgetFor(VelDialogPath::Find(windows.front()->GetPanel(), "frame[3]/colorSlider"));
    ASSERT_NE(nullptr, swatch);
    swatch = swatch->findChild<VelQtSwatch*>();
    for (QWidget* widget : {wheel, slider, swatch}) {
        ASSERT_NE(nullptr, widget);
        ActivateWindow(widget->window());
        widget->setFocus();
        ASSERT_TRUE(widget->hasFocus()) << widget->metaObject()->className();
        const QImage focused = widget->grab().toImage();
        widget->clearFocus();
        const QImage unfocused = widget->grab().toImage();
        EXPECT_NE(focused, unfocused)
            << widget->metaObject()->className() << " looks the same with the focus";
    }
}

// Every widget that Tab reaches in an editor or a dialog looks different while it has the focus
// from when the next Tab has taken the focus on.
TEST_F(QtViewTest, EveryWidgetTabReachesShowsTheFocus) {
    ViewedSession s;
    ASSERT_TRUE(s.Play("open Legs\nopen Surface\npress parameterButton2"));
    QStringList unmarked;
    int checked = 0;
    for (QWidget* window : s.View->Windows()) {
        ActivateWindow(window);
        QWidget* first = nullptr;
        QPointer<QWidget> previous;
        QImage previousFocused;
        for (int tab = 0; tab < 200; ++tab) {
            QTest::keyClick(KeyTarget(window), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(nullptr, focus);
            if (previous && previous->grab().toImage() == previousFocused)
                unmarked << QStringLiteral("%1 %2 in %3")
                                .arg(previous->metaObject()->className(), previous->objectName(),
                                     window->windowTitle());
            if (focus == first)
                break;
            if (!first)
                first = focus;
            // A spin box's text field has the focus for it, and the spin box shows it.
            previous = focus->parentWidget() && focus->parentWidget()->focusProxy() == focus
                           ? focus->parentWidget()
                           : focus;
            previousFocused = previous->grab().toImage();
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
    EXPECT_TRUE(unmarked.isEmpty()) << unmarked.join('\n').toStdString();
}

} // namespace

// ---- the keys of the menus, from every window ---------------------------------------------

namespace {

class GuiMenuKeyTest : public GuiWindowTest {
protected:
    void SetUp() override {
        GuiWindowTest::SetUp();
        // The file dialogs are Qt's own, which a test can answer.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // Clicks the Surface editor's check box: a change of the model.
    void Change() {
        QWidget* check = Qt("frame[1]/booleanCheck");
        ASSERT_NE(nullptr, check);
        QTest::mouseClick(check, Qt::LeftButton);
        ASSERT_TRUE(Window->HasUnsavedChanges());
    }
};

TEST_F(GuiMenuKeyTest, CtrlSSavesFromEveryWindowOnce) {
    ASSERT_TRUE(Open("Surface"));
    Window->show();
    QWidget* editor = Editor();
    QSignalSpy saves(Window->GetSaveAction(), &QAction::triggered);
    const QByteArray original = SceneText(Scene);
    int expected = 0;
    for (QWidget* from : {editor, static_cast<QWidget*>(Window.get())}) {
        Change();
        PressIn(from, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(++expected, saves.count()) << from->windowTitle().toStdString();
        EXPECT_FALSE(Window->HasUnsavedChanges()) << from->windowTitle().toStdString();
    }
    EXPECT_EQ(original, SceneText(Scene)) << "two clicks on the check box give it back";

    // From the connection dialog too: a dialog still open is no change of the model.
    Change();
    QTest::mouseClick(qobject_cast<QToolButton*>(Qt("parameterButton2")), Qt::LeftButton, {},
                      QPoint(4, 8));
    QWidget* dialog = Window->GetView().WidgetFor(Toolkit("connectionDialog"));
    ASSERT_NE(nullptr, dialog);
    PressIn(dialog, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(++expected, saves.count());
    EXPECT_FALSE(Window->HasUnsavedChanges());
    EXPECT_NE(original, SceneText(Scene));
    PressIn(dialog, Qt::Key_Escape);
    EXPECT_EQ(nullptr, Toolkit("connectionDialog"));
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('\n').toStdString();
}

TEST_F(GuiMenuKeyTest, CtrlShiftSSavesAsFromAnEditor) {
    ASSERT_TRUE(Open("Surface"));
    Window->show();
    Change();
    const QString copy = Folder.filePath("copy.json");
    AnswerFileDialog(copy);
    PressIn(Editor(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(copy, Window->GetScenePath());
    EXPECT_FALSE(Window->HasUnsavedChanges());
    EXPECT_FALSE(SceneText(copy).isEmpty());
    EXPECT_NE(SceneText(copy), SceneText(Scene));
}

TEST_F(GuiMenuKeyTest, UndoAndRedoFromTheMainWindowOneStepAKey) {
    ASSERT_TRUE(Open("Surface"));
    Window->show();
    const int start = UndoCount();
    Change();
    Change();
    ASSERT_EQ(start + 2, UndoCount());
    PressIn(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(start + 1, UndoCount());
    EXPECT_TRUE(Holds("expect-value Surface glossy false"));
    PressIn(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(start, UndoCount());
    EXPECT_FALSE(Window->HasUnsavedChanges());
    PressIn(Window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(start + 1, UndoCount());
    EXPECT_TRUE(Holds("expect-value Surface glossy false"));
}

TEST_F(GuiMenuKeyTest, CtrlQAsksWhenUnsavedFromAnEditor) {
    ASSERT_TRUE(Open("Surface"));
    Window->show();
    QSignalSpy quits(Window.get(), &VelRmaMainWindow::Quitting);
    Change();
    Answer = QMessageBox::Cancel;
    PressIn(Editor(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(1, Asked.size());
    EXPECT_EQ(0, quits.count());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->HasUnsavedChanges());

    // Saved, then quit.
    Answer = QMessageBox::Save;
    PressIn(Editor(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(2, Asked.size());
    EXPECT_EQ(1, quits.count());
    EXPECT_FALSE(Window->HasUnsavedChanges());

    // Nothing unsaved: no question.
    Window->show();
    PressIn(Editor(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(2, Asked.size());
    EXPECT_EQ(2, quits.count());
}

} // namespace

namespace {

// Ctrl+Z from an open connection dialog takes back the step before it; the dialog stays, and
// what it then connects is a step of its own.
TEST_F(GuiMenuKeyTest, CtrlZFromTheConnectionDialog) {
    ASSERT_TRUE(Open("Legs"));
    Window->show();
    auto* slider = Qt("frame[2]/scalarSlider")->findChild<QSlider*>();
    ASSERT_NE(nullptr, slider);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_TRUE(Holds("expect-value Legs roughness 0.61"));
    const int edited = UndoCount();
    QTest::mouseClick(qobject_cast<QToolButton*>(Qt("parameterButton3")), Qt::LeftButton, {},
                      QPoint(4, 8));
    QWidget* dialog = Window->GetView().WidgetFor(Toolkit("connectionDialog"));
    ASSERT_NE(nullptr, dialog);
    PressIn(dialog, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edited - 1, UndoCount());
    EXPECT_TRUE(Holds("expect-value Legs roughness 0.6"));
    ASSERT_NE(nullptr, Toolkit("connectionDialog"));
    auto* list = qobject_cast<QListWidget*>(Qt("connectionDialog/shaderSelector"));
    ASSERT_NE(nullptr, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    PressIn(Window->GetView().WidgetFor(Toolkit("connectionDialog")), Qt::Key_Return);
    EXPECT_TRUE(Holds("expect-connection Legs sheen Wood"));
    PressIn(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Holds("expect-connection Legs sheen none"));
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('\n').toStdString();
}

} // namespace
namespace {

// In a text field or spin box of an editor, Ctrl+Z takes back typing not yet committed; once it
// is committed (or when the view set the text), the keys undo and redo the scene's steps.
TEST_F(GuiMenuKeyTest, CtrlZInAFieldUndoesTheSceneOnceTheTypingIsCommitted) {
    ASSERT_TRUE(Open("Surface"));
    Window->show();
    ActivateWindow(Editor());
    auto* spin = qobject_cast<QAbstractSpinBox*>(Qt("frame[5]/scalarSpinner"));
    ASSERT_NE(nullptr, spin);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    ASSERT_EQ(1, UndoCount());
    PressIn(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(0, UndoCount());
    PressIn(Editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(1, UndoCount());

    auto field = [this] { return qobject_cast<QLineEdit*>(Qt("frame[10]/frame/stringEditor")); };
    ASSERT_NE(nullptr, field());
    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_End);
    QTest::keyClicks(field(), " top");
    // Typing under way: the field's own undo takes it back.
    PressIn(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(1, UndoCount());
    EXPECT_EQ("Oak table", field()->text().toStdString());
    QTest::keyClicks(field(), " top");
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(2, UndoCount());
    EXPECT_TRUE(Holds("expect-value Surface caption \"Oak table top\""));
    // Committed: the scene's.
    PressIn(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(1, UndoCount());
    EXPECT_TRUE(Holds("expect-value Surface caption \"Oak table\""));
    ASSERT_NE(nullptr, field());
    EXPECT_EQ("Oak table", field()->text().toStdString());
}

} // namespace
