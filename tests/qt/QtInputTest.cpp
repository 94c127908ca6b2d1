// A person's input on the Qt widgets changes the model exactly as the equivalent script action
// does: each case plays a real Qt event in one session and the script action in another, and
// compares the model and the widget trees.
#include "host/qt/VelQtColorDialog.h"
#include "host/qt/VelQtParts.h"
#include "tests/qt/QtViewFixture.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cstdio>
#include <functional>

namespace {

// The script drag that ends where ten steps of the wheel from its start lead, in the wheel's
// own double arithmetic on the single-precision values the model holds.
std::string OneWheelStep() {
    // Seventeen significant digits are enough to carry a double through text and back unchanged,
    // so the script ends on exactly the sum computed here.
    char text[64];
    // Each float is widened before the addition, so the sum keeps the single-precision error of
    // both values. The plain double 0.0125 would be a slightly different number.
    std::snprintf(text, sizeof text, "drag frame[3]/scalarWheel %.17g",
                  static_cast<double>(0.012f) + static_cast<double>(0.0005f));
    return text;
}

// Ends near 0.017. The step is multiplied by ten and added once, since ten separate additions
// could round differently in the last digits.
std::string TenWheelSteps() {
    char text[64];
    std::snprintf(text, sizeof text, "drag frame[3]/scalarWheel %.17g",
                  static_cast<double>(0.012f) + 10 * static_cast<double>(0.0005f));
    return text;
}

// Presses at `from` on `widget`, moves through `to` and releases there.
void Drag(QWidget* widget, QPoint from, QPoint to) {
    // A failed ASSERT leaves only this helper; the calling case carries on after it.
    ASSERT_NE(nullptr, widget);
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    // Four moves at the quarter points, rounded to whole pixels: a distance of 10 gives 3, 5, 8
    // and 10. The last move lands exactly on `to`, so the release adds no further distance.
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        // No button causes a move, hence NoButton, but the set of held buttons must contain the
        // left one for the widget to see a drag and not a hover.
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// A notch over `widget` once it has the keyboard focus (a person clicked it or tabbed to it):
// only then does the wheel turn a value.
void FocusedWheelNotch(QWidget* widget) {
    ASSERT_NE(nullptr, widget);
    widget->setFocus();
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // Qt counts wheel angles in eighths of a degree, so 120 is one 15 degree notch; a positive
    // value turns away from the person. The pixel delta stays empty, as with an ordinary mouse.
    QWheelEvent notch(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &notch);
}

// Estimates the handle's centre for a horizontal slider, taking 5 pixels off each end of the
// groove. With width 110, range 0 to 100 and value 30 the fraction is 0.3 and x is 5 + 30 = 35.
// The max() keeps an empty range from dividing by zero.
QPoint SliderHandle(QSlider* slider) {
    const double fraction = static_cast<double>(slider->value() - slider->minimum()) /
                            std::max(1, slider->maximum() - slider->minimum());
    return QPoint(5 + static_cast<int>(fraction * (slider->width() - 10)), slider->height() / 2);
}

// Asks the widget's own style where it places the arrow, so the click hits it whatever style the
// tests run under. The point is in the spin box's coordinates, as QTest expects.
QPoint SpinArrow(QAbstractSpinBox* spin, QStyle::SubControl arrow) {
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, spin).center();
}

// Opens the button's menu and clicks one item in it. `item` is a path below the button, so the
// toolkit widget is looked up as button/item and then mapped to its Qt action.
void ClickMenuItem(ViewedSession& s, const std::string& button, const std::string& item) {
    auto* tool = s.Qt<QToolButton>(button);
    ASSERT_NE(nullptr, tool);
    QMenu* menu = tool->menu();
    ASSERT_NE(nullptr, menu);
    QAction* action = s.View->ActionFor(s.Widget(button + "/" + item));
    ASSERT_NE(nullptr, action);
    // popup() returns at once, whereas a menu opened by the button itself would hold this thread
    // in its own event loop until closed, and the click below would never be sent.
    menu->popup(tool->mapToGlobal(QPoint(0, tool->height())));
    QApplication::processEvents();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Each row holds the test's name, the script that prepares the session, a shader name, the Qt
// input and the script action that must have the same effect. Widget paths in the input resolve
// only once the preparing script has opened their window.
const InputCase Cases[] = {
    {"CheckButtonClick", "open Surface", "Surface",
     [](ViewedSession& s) {
         QTest::mouseClick(s.Qt<QCheckBox>("frame[1]/booleanCheck"), Qt::LeftButton);
     },
     "toggle frame[1]/booleanCheck"},
    {"CheckButtonSpaceKey", "open Surface", "Surface",
     [](ViewedSession& s) {
         QCheckBox* box = s.Qt<QCheckBox>("frame[1]/booleanCheck");
         box->setFocus();
         QTest::keyClick(box, Qt::Key_Space);
     },
     "toggle frame[1]/booleanCheck"},
    {"ComboDownKey", "open Surface", "Surface",
     [](ViewedSession& s) {
         // The key moves on by one entry while the script names the entry reached, so the case
         // depends on which entry the combo holds at the start.
         QTest::keyClick(s.Qt<QComboBox>("frame[6]/integerCombo"), Qt::Key_Down);
     },
     "choose frame[6]/integerCombo 2"},
    {"SpinnerTypedInDisplayedUnit", "open Surface", "Surface",
     [](ViewedSession& s) { TypeInto(s.Qt<QAbstractSpinBox>("frame[5]/scalarSpinner"), "45"); },
     "spin frame[5]/scalarSpinner 45"},
    {"SpinnerUpArrowClicked", "open Surface", "Surface",
     [](ViewedSession& s) {
         auto* spin = s.Qt<QAbstractSpinBox>("frame[5]/scalarSpinner");
         QTest::mouseClick(spin, Qt::LeftButton, {}, SpinArrow(spin, QStyle::SC_SpinBoxUp));
     },
     "step frame[5]/scalarSpinner 1"},
    {"SpinnerDownKeyTwice", "open Surface", "Surface",
     [](ViewedSession& s) {
         // Two separate key presses are held against a single script step of -2: the outcome has
         // to agree, not the number of actions.
         auto* spin = s.Qt<QAbstractSpinBox>("frame[8]/integerSpinner");
         spin->setFocus();
         QTest::keyClick(spin, Qt::Key_Down);
         QTest::keyClick(spin, Qt::Key_Down);
     },
     "step frame[8]/integerSpinner -2"},
    {"SpinnerWheelNotch", "open Surface", "Surface",
     [](ViewedSession& s) { FocusedWheelNotch(s.Qt<QAbstractSpinBox>("frame[5]/scalarSpinner")); },
     "step frame[5]/scalarSpinner 1"},
    {"ThumbWheelNotch", "open Surface", "Surface",
     [](ViewedSession& s) { FocusedWheelNotch(s.Qt<VelQtWheel>("frame[3]/scalarWheel")); },
     OneWheelStep()},
    {"VectorSpinnerTyped", "open Surface", "Surface",
     [](ViewedSession& s) { TypeInto(s.Qt<QAbstractSpinBox>("frame[12]/xSpinner"), "2.5"); },
     "spin frame[12]/xSpinner 2.5"},
    {"SliderRightKey", "open Surface", "Surface",
     [](ViewedSession& s) {
         QSlider* slider = s.Qt<QSlider>("frame[2]/scalarSlider");
         slider->setFocus();
         QTest::keyClick(slider, Qt::Key_Right);
     },
     "drag frame[2]/scalarSlider 0.31"},
    {"SliderDraggedToTheEnd", "open Surface", "Surface",
     [](ViewedSession& s) {
         QSlider* slider = s.Qt<QSlider>("frame[2]/scalarSlider");
         // The target lies 40 pixels beyond the right edge, so the slider must stop at its
         // maximum. The script passes through other positions, 0.5 and 0.8, but ends on the same
         // value, 1.
         Drag(slider, SliderHandle(slider), QPoint(slider->width() + 40, slider->height() / 2));
     },
     "drag frame[2]/scalarSlider 0.5 0.8 1"},
    {"IntegerSliderEndKey", "open Surface", "Surface",
     [](ViewedSession& s) {
         QSlider* slider = s.Qt<QSlider>("frame[7]/integerSlider");
         slider->setFocus();
         QTest::keyClick(slider, Qt::Key_End);
     },
     "drag frame[7]/integerSlider 10"},
    {"WheelDraggedTenSteps", "open Surface", "Surface",
     [](ViewedSession& s) {
         QWidget* wheel = s.Qt<VelQtWheel>("frame[3]/scalarWheel");
         const QPoint from(20, wheel->height() / 2);
         // The extra pixel ends the drag just past the tenth step instead of on its edge; it must
         // not count towards an eleventh.
         Drag(wheel, from, from + QPoint(10 * VelQtWheel::PixelsPerStep + 1, 0));
     },
     TenWheelSteps()},
    {"ColourPicked", "open Legs", "Legs",
     [](ViewedSession& s) {
         QTest::mouseClick(s.Qt<VelQtSwatch>("frame[3]/colorSlider"), Qt::LeftButton);
         // The picker is looked up among the children of the swatch's window. This relies on the
         // click returning while the picker is still open.
         auto* picker =
             s.Qt<VelQtSwatch>("frame[3]/colorSlider")->window()->findChild<VelQtColorDialog*>();
         ASSERT_NE(nullptr, picker);
         picker->SetColor({1, 0, 0});
         picker->accept();
     },
     "pick frame[3]/colorSlider 1 0 0"},
    {"TextTyped", "open Surface", "Surface",
     [](ViewedSession& s) { TypeInto(s.Qt<QLineEdit>("frame[10]/frame/stringEditor"), "Walnut"); },
     "type frame[10]/frame/stringEditor Walnut"},
    {"ImageNameTyped", "open Surface", "Surface",
     [](ViewedSession& s) { TypeInto(s.Qt<QLineEdit>("frame[11]/textureSelector"), "walnut.jpg"); },
     "image frame[11]/textureSelector walnut.jpg"},
    {"ChildButtonOpensConnectedEditor", "open Surface", "Grain",
     [](ViewedSession& s) {
         QTest::mouseClick(s.Qt<QToolButton>("parameterButton9"), Qt::LeftButton);
     },
     "press parameterButton9"},
    {"MenuItemDisconnects", "open Surface", "Surface",
     [](ViewedSession& s) {
         ClickMenuItem(s, "parameterButton9", "connectionMenu9/disconnectItem");
     },
     "activate parameterButton9/connectionMenu9/disconnectItem"},
    {"ConnectionDialogLineAndOK", "open Legs\npress parameterButton2", "Legs",
     [](ViewedSession& s) {
         // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
         // to the list. Rows count from zero: item(1) is the second one, matching the script's
         // select 1.
         QListWidget* list = s.Qt<QListWidget>("connectionDialog/shaderSelector");
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(1)).center());
         auto* buttons =
             s.View->WidgetFor(s.Widget("connectionDialog"))->findChild<QDialogButtonBox*>();
         // The button is found by its standard role, so neither its label nor the platform's
         // button order matters.
         QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
     },
     "select connectionDialog/shaderSelector 1\nok connectionDialog"},
    {"ConnectionDialogCancel", "open Legs\npress parameterButton2", "Legs",
     [](ViewedSession& s) {
         auto* buttons =
             s.View->WidgetFor(s.Widget("connectionDialog"))->findChild<QDialogButtonBox*>();
         QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
     },
     "cancel connectionDialog"},
    {"EditorWindowClosed", "open Surface\npress parameterButton9", "Surface",
     [](ViewedSession& s) { s.View->WidgetFor(s.Widget("/"))->close(); }, "close"},
};

class QtInputTest : public QtViewTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(QtInputTest, QtEventDoesWhatTheScriptDoes) {
    ExpectTheInputDoesWhatTheScriptDoes(GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryEditorKind, QtInputTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<InputCase>& info) {
                             // The case name becomes the last part of the test name, so it must be
                             // unique in the table and hold only letters, digits and underscores.
                             return std::string(info.param.Name);
                         });

// An insensitive widget cannot be reached: the connected tint's swatch is greyed out and a click
// on it opens no picker and changes nothing.
TEST_F(QtViewTest, InsensitiveWidgetsTakeNoClicks) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    const std::string before = session.State("Surface");
    auto* swatch = session.Qt<VelQtSwatch>("frame[9]/colorSlider");
    ASSERT_NE(nullptr, swatch);
    EXPECT_FALSE(swatch->isEnabled());
    QTest::mouseClick(swatch, Qt::LeftButton);
    // Checked apart from the state, because a picker that merely opened would leave the model
    // unchanged.
    EXPECT_EQ(nullptr, swatch->window()->findChild<VelQtColorDialog*>());
    EXPECT_EQ(before, session.State("Surface"));
}

// A text that is not a number is refused: the spin box shows the value the toolkit holds again.
TEST_F(QtViewTest, RefusedTypingShowsTheHeldValueAgain) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    int refusals = 0;
    QObject::connect(session.View.get(), &VelQtView::InputDelivered,
                     [&refusals](VelUserInputResult::Status status, const QString&) {
                         // Only refusals are counted; other outcomes leave the number alone.
                         refusals += status == VelUserInputResult::Status::Refused ? 1 : 0;
                     });
    auto* spin = session.Qt<QAbstractSpinBox>("frame[5]/scalarSpinner");
    TypeInto(spin, "plenty");
    EXPECT_EQ(1, refusals);
    // The held value comes back in its displayed form, with two decimals and the unit.
    EXPECT_EQ("30.00 deg", spin->text().toStdString());
}

// A text is committed when the focus leaves the field, as with Enter, and only when it changed.
TEST_F(QtViewTest, TextIsCommittedWhenTheFocusLeaves) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    int delivered = 0;
    QObject::connect(session.View.get(), &VelQtView::InputDelivered,
                     [&delivered](VelUserInputResult::Status, const QString&) { ++delivered; });
    auto* line = session.Qt<QLineEdit>("frame[10]/frame/stringEditor");
    QWidget* window = line->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    line->setFocus();
    QApplication::processEvents();
    // Without real focus the field would get no focus-out event, and the zero expected below would
    // prove nothing.
    ASSERT_TRUE(line->hasFocus());
    // Leaving without a change commits nothing.
    session.Qt<QLineEdit>("frame[11]/textureSelector")->setFocus();
    EXPECT_EQ(0, delivered);
    line->setFocus();
    // End drops any selection and puts the cursor last, so the typing extends the text instead of
    // replacing it.
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, " top");
    session.Qt<QLineEdit>("frame[11]/textureSelector")->setFocus();
    // Four keys were typed but one delivery is expected: the keys themselves commit nothing.
    EXPECT_EQ(1, delivered);
    ASSERT_TRUE(session.Play("expect-value Surface caption \"Oak table top\""));
}

} // namespace

// Turning the mouse wheel over a panel scrolls it, also where the pointer passes over a spin box,
// a thumb wheel, a combo or a slider: none of them changes unless it has the keyboard focus.
TEST_F(QtViewTest, TheWheelScrollsThePanelOverValueWidgetsWithoutFocus) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    const std::string before = session.State("Surface");
    QWidget* spinner = session.Qt<QAbstractSpinBox>("frame[5]/scalarSpinner");
    ASSERT_NE(nullptr, spinner);
    QWidget* window = spinner->window();
    // A height of 160 makes the panel taller than its window, which gives the scroll bar a range
    // to move in.
    window->resize(window->width(), 160);
    QApplication::processEvents();
    auto* scroll = window->findChild<QScrollArea*>();
    ASSERT_NE(nullptr, scroll);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);

    const std::vector<QWidget*> passedOver = {session.Qt<QSlider>("frame[2]/scalarSlider"),
                                              session.Qt<VelQtWheel>("frame[3]/scalarWheel"),
                                              spinner,
                                              session.Qt<QComboBox>("frame[6]/integerCombo")};
    for (QWidget* widget : passedOver) {
        ASSERT_NE(nullptr, widget);
        ASSERT_FALSE(widget->hasFocus());
        const int scrolled = scroll->verticalScrollBar()->value();
        // Towards the person: the panel moves on down, as far as it goes.
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        for (int notch = 0; notch < 5; ++notch) {
            // The event goes to the value widget itself, so the panel scrolls only if that widget
            // leaves the event for its parents.
            QWheelEvent turn(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(widget, &turn);
        }
        // Being at the maximum also passes, since five notches may reach the end of the panel.
        EXPECT_TRUE(scrolled < scroll->verticalScrollBar()->value() ||
                    scroll->verticalScrollBar()->value() == scroll->verticalScrollBar()->maximum())
            << widget->objectName().toStdString();
        // Back to the top, so that each widget starts with room to scroll.
        scroll->verticalScrollBar()->setValue(0);
    }
    // With an empty range the maximum test above would hold without any scrolling.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(before, session.State("Surface"));
}
