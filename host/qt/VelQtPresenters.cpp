// The presenters of the toolkit's widget classes and the table that picks them.
#include "host/qt/VelQtPresenters.h"
#include "host/qt/VelQtPresenter.h"

#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDlgCheckButton.h"
#include "host/dialog/VelDlgCombo.h"
#include "host/dialog/VelDlgContextualMenu.h"
#include "host/dialog/VelDlgDialog.h"
#include "host/dialog/VelDlgEditor.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgPushButton.h"
#include "host/dialog/VelDlgPushItem.h"
#include "host/dialog/VelDlgSelectorList.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelDlgWindow.h"
#include "host/dialog/VelRmaColorSlider.h"
#include "host/dialog/VelRmaImageSelector.h"
#include "host/dialog/VelRmaScalarControl.h"
#include "host/dialog/VelRmaScalarSlider.h"
#include "host/dialog/VelRmaScalarWheel.h"
#include "host/dialog/VelUserInput.h"
#include "host/qt/VelQtColorDialog.h"
#include "host/qt/VelQtFieldFeedback.h"
#include "host/qt/VelQtParts.h"
#include "host/qt/VelQtSliderExtent.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

// Shows toolkit widgets in Qt and turns a person's input into toolkit calls. VelQtPresenterFor
// walks a widget's toolkit class and its bases through a table to pick a presenter; Make then
// builds and wires the Qt widgets, and has to come before Apply, which uses them. Apply copies the
// toolkit's state of one property into Qt, or all of it for an empty name. Input goes the other
// way: a handler wraps a VelUserInput call in a function and passes it to the host's Deliver. That
// call may rebuild the panel and destroy the presenter, so later steps touch nothing of it or
// check first that it is still there.
QString VelQtText(const std::string& text) {
    // The length is passed along, so a NUL inside the text does not cut it short. Bytes that are
    // not valid UTF-8 come out as replacement characters.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

namespace {

QString ToQt(const VelUnicodeString& text) {
    return VelQtText(text.ConvertToUTF8());
}

QColor ToColor(double red, double green, double blue) {
    auto clamp = [](double value) {
        return std::isfinite(value) ? std::min(std::max(value, 0.0), 1.0) : 0.0;
    };
    return QColor::fromRgbF(static_cast<float>(clamp(red)), static_cast<float>(clamp(green)),
                            static_cast<float>(clamp(blue)));
}

// Tells Apply whether a block of it has to run. The empty property stands for the whole state and
// matches any list of names, so Apply("") runs through all blocks in the order they are written.
bool Is(std::string_view property, std::initializer_list<std::string_view> names) {
    if (property.empty())
        return true;
    return std::find(names.begin(), names.end(), property) != names.end();
}

// The number of positions of a slider bar: one per step when that gives a usable count.
int SliderPositions(double min, double max, double step) {
    const double span = max - min;
    // Written as a negation so that NaN, which fails every comparison, also ends here, along with
    // an empty or reversed range.
    if (!(span > 0) || !std::isfinite(span))
        return 1000;
    if (step > 0) {
        // A range 0 to 1 with the step 0.1 held as a float gives 9.9999998, which is within 1e-4 *
        // count of 10, so the bar has 10 positions and each one is a step. A step of 0.3 gives
        // 3.33, too far from a whole number, and falls back to 1000, as does a count above 10000.
        // The result is at least 1, so it can be divided by.
        const double count = span / step;
        // Steps held in single precision divide the range almost exactly.
        if (count >= 1 && count <= 10000 && std::fabs(count - std::round(count)) < 1e-4 * count)
            return static_cast<int>(std::round(count));
    }
    return 1000;
}

QGridLayout* MakeGrid(QWidget* owner, int margin) {
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    return grid;
}

QHBoxLayout* MakeRow(QWidget* box, int spacing) {
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// A width of zero or less means the toolkit asks for none and leaves the minimum as it was. 10
// characters of average width 7 with 12 extra pixels for the frame give 82 pixels.
void SetTextWidth(QWidget* widget, int characters, int extra) {
    if (characters > 0)
        widget->setMinimumWidth(widget->fontMetrics().averageCharWidth() * characters + extra);
}

// A number field's tooltip adds its range and step, in the unit it shows, to the short help
// (its own, else the one of the frame it sits in, which its tooltip would hide).
// A range end of no limit (a catalog's largest float) is said so; a slider that shows only part
// of its range (a soft range) says which part.
QString NumberToolTip(const VelDialog* widget, const VelDlgNumberField& field, VelDlgUnit unit,
                      const QString& help, const double* extent = nullptr) {
    QString text = help;
    // Climbs until a parent gives a help that is not empty, so the nearest frame wins. It stops at
    // the top with an empty text when none has one.
    for (const VelDialog* at = widget->GetParent(); text.isEmpty() && at; at = at->GetParent())
        if (!at->GetShortHelp().IsNull())
            text = ToQt(at->GetShortHelp());
    // Puts the number into a copy of the field, so that the range ends and the step are written
    // with the same format and unit as the value itself.
    auto shown = [&](double value) {
        VelDlgNumberField copy = field;
        copy.Value = value;
        return VelQtText(copy.GetDisplayedText(unit));
    };
    // Min and Max may come in either order; the texts below need the lower one first.
    const double low = std::min(field.Min, field.Max), high = std::max(field.Min, field.Max);
    const bool openLow = VelQtIsOpenEnd(low), openHigh = VelQtIsOpenEnd(high);
    QString range;
    if (openLow && openHigh)
        range = QObject::tr("Any value, step %1").arg(shown(field.Step));
    else if (openHigh)
        range = QObject::tr("From %1, no upper limit, step %2").arg(shown(low), shown(field.Step));
    else if (openLow)
        range =
            QObject::tr("Up to %1, no lower limit, step %2").arg(shown(high), shown(field.Step));
    else
        range =
            QObject::tr("From %1 to %2, step %3").arg(shown(low), shown(high), shown(field.Step));
    // Compared exactly with the sorted ends: a slider whose bar covers its whole range adds no
    // second line. Spinners and wheels pass no extent.
    if (extent && (extent[0] != low || extent[1] != high))
        range += QLatin1Char('\n') +
                 QObject::tr("The slider shows %1 to %2").arg(shown(extent[0]), shown(extent[1]));
    return text.isEmpty() ? range : text + QLatin1Char('\n') + range;
}

// ---- containers ------------------------------------------------------------------------------

class WindowPresenter : public VelQtPresenter, public VelQtWindowPresenter {
public:
    using VelQtPresenter::VelQtPresenter;
    // OnClose holds this presenter, and the two key callbacks hold buttons of the window. The
    // window can outlive the presenter for a moment, and an event reaching it then must not find
    // them. Outer is null when Make never ran.
    ~WindowPresenter() override {
        if (auto* window = static_cast<VelQtWindow*>(Outer)) {
            window->OnClose = nullptr;
            window->OnEscape = nullptr;
            window->OnReturn = nullptr;
        }
    }

    // Nests the layouts: Sides is the window's row, Column its body, and Grid sits in a content
    // widget inside the body. Children are placed in Grid, so the scroll area or the button row
    // around it does not get in their way. OnClose is the same for both kinds of window; the
    // Return and Escape callbacks are set for a dialog alone.
    void Make(QWidget* parent) override {
        auto* window = new VelQtWindow(parent);
        Outer = window;
        // The close box is a question to the toolkit, so closing must not delete the widget that
        // Outer and the layout pointers still refer to.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setObjectName(VelQtText(Widget->GetName().Str()));
        window->OnClose = [this] {
            // What the person typed goes in first (or they are asked about it); that may take
            // this presenter along, so only the host and the widget are used afterwards.
            VelQtPresenterHost& host = Host;
            const VelDialog* widget = Widget;
            if (!host.FinishTyping(widget))
                return;
            host.Deliver(widget, [](VelDialog& w) { return VelUserInput::CloseWindow(w); });
        };
        // The window's row: its body, and beside it whatever panes a host adds (AddPane).
        Sides = new QHBoxLayout(window);
        Sides->setContentsMargins(0, 0, 0, 0);
        Sides->setSpacing(0);
        auto* column = new QVBoxLayout;
        Column = column;
        // Stretch 1 gives the body the spare width; a pane added with stretch 0 gets what it asks
        // for.
        Sides->addLayout(column, 1);
        column->setSpacing(10);
        // Both window classes share this presenter. The toolkit class decides between a scrolling
        // body without buttons and a fixed body with OK and Cancel; afterwards Buttons being set
        // stands for being a dialog.
        const bool dialog = dynamic_cast<const VelDlgDialog*>(Widget) != nullptr;
        if (!dialog) {
            // An editor window scrolls when its panel is taller than the screen.
            column->setContentsMargins(0, 0, 0, 0);
            Scroll = new VelQtScrollArea(window);
            auto* content = new QWidget;
            // The grid goes in before setWidget: a QScrollArea does not show content whose layout
            // is added afterwards. setWidget then takes ownership of the content, which was made
            // without a parent.
            Grid = MakeGrid(content, 12);
            Scroll->setWidget(content);
            column->addWidget(Scroll, 1);
        } else {
            column->setContentsMargins(12, 12, 12, 12);
            auto* content = new QWidget(window);
            Grid = MakeGrid(content, 0);
            column->addWidget(content, 1);
            Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, window);
            column->addWidget(Buttons);
            Link(Buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked,
                 [this] { Deliver([](VelDialog& w) { return VelUserInput::PressOK(w); }); });
            Link(Buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked,
                 [this] { Deliver([](VelDialog& w) { return VelUserInput::PressCancel(w); }); });
            // The keys press the buttons, so the toolkit sees the same input as from a click:
            // Return OK (the default button, and nothing while it is insensitive), Escape Cancel.
            // As in a dialog, a button with the focus is the default one, which Return presses;
            // once the focus leaves the buttons (also for another window) OK is the default
            // again (outside a QDialog nothing else makes it so).
            QPushButton* ok = Buttons->button(QDialogButtonBox::Ok);
            // Qt turns autoDefault on by itself for buttons inside a QDialog, and this window is a
            // plain QWidget.
            for (QAbstractButton* button : Buttons->buttons())
                if (auto* push = qobject_cast<QPushButton*>(button))
                    push->setAutoDefault(true);
            ok->setDefault(true);
            // The sender is the application, which outlives the window, so it is the presenter's
            // destructor that cuts this connection; the QPointer covers a button box that goes
            // first. Moving from Cancel to a line edit leaves the buttons and makes OK the default
            // again. Moving from Cancel to OK stays among them and changes nothing here. When the
            // focus goes to another program, now is null and counts as outside.
            Link(qApp, &QApplication::focusChanged,
                 [box = QPointer<QDialogButtonBox>(Buttons)](QWidget* before, QWidget* now) {
                     auto in = [&box](const QWidget* widget) {
                         return widget && widget->parentWidget() == box.data() &&
                                qobject_cast<const QPushButton*>(widget);
                     };
                     if (box && in(before) && !in(now))
                         box->button(QDialogButtonBox::Ok)->setDefault(true);
                 });
            // focusWidget is the widget with the focus within this window. When that is a push
            // button, Return presses it, Cancel included; otherwise OK. click() does nothing on a
            // disabled button, but the key still counts as taken and goes no further.
            window->OnReturn = [window, ok] {
                auto* focused = qobject_cast<QPushButton*>(window->focusWidget());
                (focused ? focused : ok)->click();
                return true;
            };
            QPushButton* cancel = Buttons->button(QDialogButtonBox::Cancel);
            window->OnEscape = [cancel] {
                cancel->click();
                return true;
            };
        }
        // An editor window leaves Escape and Ctrl+W to VelQtWindow: they close it as its close
        // box does (through OnClose), with whatever that does first.
    }

    void Apply(std::string_view property) override {
        if (Is(property, {"sensitivity"})) {
            const bool enabled = Widget->GetSensitivity() != VelDlgInsensitive;
            if (Outer->isEnabled() != enabled || Outer->testAttribute(Qt::WA_Disabled) == enabled)
                Outer->setEnabled(enabled);
        }
        if (Is(property, {"title"})) {
            // A window without a title shows its widget name, so the caption is not left to the
            // platform.
            const QString caption = Widget->GetTitle().IsNull() ? VelQtText(Widget->GetName().Str())
                                                                : ToQt(Widget->GetTitle());
            if (Outer->windowTitle() != caption)
                Outer->setWindowTitle(caption);
        }
        if (Is(property, {"shortHelp"}))
            Outer->setToolTip(Widget->GetShortHelp().IsNull() ? QString()
                                                              : ToQt(Widget->GetShortHelp()));
        // Buttons exists for dialogs alone, which makes the cast below valid. This sets the OK
        // button by itself; the sensitivity of the whole window is handled above.
        if (Buttons && Is(property, {"okSensitivity"}))
            Buttons->button(QDialogButtonBox::Ok)
                ->setEnabled(static_cast<const VelDlgDialog*>(Widget)->GetOKSensitivity() !=
                             VelDlgInsensitive);
        if (Is(property, {"visibility"})) {
            const bool visible = Widget->GetVisibility() != VelDlgHidden;
            // Compares with the real state first, so that a repeated report neither raises nor
            // hides the window again.
            if (visible && !Outer->isVisible()) {
                Outer->show();
                // Sizing happens at the first showing alone. A window hidden and shown again keeps
                // the size the person gave it.
                if (!Sized) {
                    Sized = true;
                    // The panel is still being reported, and the platform still places the
                    // window: size it once both are done.
                    QPointer<QWidget> window(Outer);
                    // The first timer fires once control is back in the event loop, the second
                    // after the events that were waiting by then. Outer as the context drops the
                    // timer if the window goes first. Calling adjustSize right here would measure
                    // a grid that still lacks most of its rows.
                    QTimer::singleShot(0, Outer, [window] {
                        if (window)
                            QTimer::singleShot(0, window, [window] {
                                // A window placed in a host's widget is sized by its layout.
                                if (window && window->isWindow())
                                    window->adjustSize();
                            });
                    });
                }
            } else if (!visible && Outer->isVisible()) {
                Outer->hide();
            }
        }
    }

    QGridLayout* GetGrid() const override { return Grid; }
    bool IsWindow() const override { return true; }
    QWidget* GetWindow() const override { return Outer; }
    VelQtScrollArea* GetScroll() const override { return Scroll; }
    QBoxLayout* GetSides() const override { return Sides; }
    QBoxLayout* GetBody() const override { return Column; }

private:
    // Make fills these, and Qt's parent links own what they point to, so the presenter deletes
    // none of them. Scroll stays null in a dialog and Buttons in an editor window; callers of
    // GetScroll have to expect null.
    QGridLayout* Grid = nullptr;
    QHBoxLayout* Sides = nullptr;
    QVBoxLayout* Column = nullptr;
    VelQtScrollArea* Scroll = nullptr;
    QDialogButtonBox* Buttons = nullptr;
    bool Sized = false;
};

class FramePresenter : public VelQtPresenter {
public:
    using VelQtPresenter::VelQtPresenter;
    // A bare container: the grid has no margin, so nested frames do not push their contents
    // inward. Sensitivity, visibility and tooltip come from the inherited Apply, and a disabled
    // frame disables the Qt children in it.
    void Make(QWidget* parent) override {
        Outer = new QWidget(parent);
        Grid = MakeGrid(Outer, 0);
    }
    QGridLayout* GetGrid() const override { return Grid; }

private:
    QGridLayout* Grid = nullptr;
};

// ---- simple widgets --------------------------------------------------------------------------

class LabelPresenter : public VelQtPresenter {
public:
    using VelQtPresenter::VelQtPresenter;
    void Make(QWidget* parent) override {
        Label = new QLabel(parent);
        Outer = Label;
        Label->setContextMenuPolicy(Qt::CustomContextMenu);
        QLabel* label = Label;
        VelQtPresenterHost* host = &Host;
        const VelDialog* widget = Widget;
        // The menu is built afresh at each request, so the host can offer what fits at that
        // moment. The handler captures the host and the widget and nothing of the presenter.
        QObject::connect(label, &QWidget::customContextMenuRequested, label,
                         [host, widget, label](const QPoint& at) {
                             if (!label->isEnabled())
                                 return;
                             // Owned by the window: an action chosen may rebuild the panel, and
                             // the label with it.
                             auto* menu = new QMenu(label->window());
                             menu->setObjectName(QStringLiteral("labelActions"));
                             menu->setAttribute(Qt::WA_DeleteOnClose);
                             host->AddLabelActions(widget, *menu);
                             // An empty menu is deleted by hand, because WA_DeleteOnClose acts
                             // when a menu closes and this one never opens. popup returns at once,
                             // so the menu has to live on the heap.
                             if (menu->isEmpty())
                                 delete menu;
                             else
                                 menu->popup(label->mapToGlobal(at));
                         });
    }
    void Apply(std::string_view property) override {
        ApplyCommon(property);
        if (Is(property, {"title"})) {
            const QString text = ToQt(Widget->GetTitle());
            // Setting a label's text asks for a new layout, which an unchanged title can do
            // without.
            if (Label->text() != text)
                Label->setText(text);
        }
    }

private:
    QLabel* Label = nullptr;
};

class CheckPresenter : public VelQtPresenter {
public:
    using VelQtPresenter::VelQtPresenter;
    void Make(QWidget* parent) override {
        Check = new QCheckBox(parent);
        // Only the box and its text take clicks, not the empty width beside them.
        Check->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        Outer = Check;
        // clicked comes from a person's click and not from setChecked, so Apply cannot answer
        // itself through this handler. Qt has flipped the box by now, but the toolkit is asked to
        // toggle its own state, and Apply then sets the box to that.
        Link(Check, &QCheckBox::clicked,
             [this] { Deliver([](VelDialog& w) { return VelUserInput::ToggleCheckButton(w); }); });
    }
    void Apply(std::string_view property) override {
        ApplyCommon(property);
        const QSignalBlocker block(Check);
        if (Is(property, {"title"}))
            Check->setText(ToQt(Widget->GetTitle()));
        if (Is(property, {"state"}))
            Check->setChecked(static_cast<const VelDlgCheckButton*>(Widget)->GetState() ==
                              VelDlgChecked);
    }
    Qt::Alignment FreeRowAlignment() const override { return Qt::AlignLeft | Qt::AlignVCenter; }

private:
    QCheckBox* Check = nullptr;
};

// The lines of a combo or a list, brought to the toolkit's with the fewest changes.
template <class Lines, class Count, class TextAt, class SetText, class Add, class RemoveLast>
void SyncLines(const Lines& lines, Count count, TextAt textAt, SetText setText, Add add,
               RemoveLast removeLast) {
    // Works by index, so equal texts need no special care. Toolkit lines A, B, C against shown
    // lines A, X, Y, Z: A stays, X and Y are rewritten as B and C, and Z is removed from the end.
    // Rewriting in place keeps the rows, which clearing and refilling would lose along with the
    // selection. count is asked again each time because add and removeLast change it.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const QString text = ToQt(lines[static_cast<std::size_t>(i)].Text);
        if (i < count()) {
            if (textAt(i) != text)
                setText(i, text);
        } else {
            add(text);
        }
    }
    while (count() > static_cast<int>(lines.size()))
        removeLast();
}

class ComboPresenter : public VelQtPresenter {
public:
    using VelQtPresenter::VelQtPresenter;
    void Make(QWidget* parent) override {
        Combo = new QComboBox(parent);
        Outer = Combo;
        // activated is sent for a person's choice alone, not when Apply sets the index, and it is
        // sent even when the line chosen is the current one.
        Link(Combo, QOverload<int>::of(&QComboBox::activated), [this](int line) {
            // Opened and closed on the line it shows: nothing was chosen.
            if (line == static_cast<const VelDlgCombo*>(Widget)->GetSelect())
                return;
            Deliver([line](VelDialog& w) { return VelUserInput::ChooseComboLine(w, line); });
        });
    }
    void Apply(std::string_view property) override {
        ApplyCommon(property);
        const auto* combo = static_cast<const VelDlgCombo*>(Widget);
        const QSignalBlocker block(Combo);
        if (Is(property, {"lines"}))
            SyncLines(
                combo->GetLines(), [this] { return Combo->count(); },
                [this](int i) { return Combo->itemText(i); },
                [this](int i, const QString& text) { Combo->setItemText(i, text); },
                [this](const QString& text) { Combo->addItem(text); },
                [this] { Combo->removeItem(Combo->count() - 1); });
        // Adding or removing lines can move Qt's current index, so a change of the lines sets the
        // selection again too.
        if (Is(property, {"lines", "selected"})) {
            // A value that is none of the lines selects none: the combo says so, and the value
            // stays until a line is chosen.
            const int line = combo->GetSelect();
            // With 3 lines, a selection of 7 or -1 gives no current line, where a plain
            // setCurrentIndex(7) would rely on how Qt treats a bad index. The placeholder is drawn
            // while no line is current, so once set it can stay.
            Combo->setCurrentIndex(line >= 0 && line < Combo->count() ? line : -1);
            if (Combo->currentIndex() < 0 && Combo->placeholderText().isEmpty())
                Combo->setPlaceholderText(QObject::tr("(a value of none of these lines)"));
        }
    }

private:
    QComboBox* Combo = nullptr;
};

// ---- text fields ------------------------------------------------------------------------------
//
// What a person types reaches the toolkit on Return, when the field loses the focus, and when
// its window closes or the scene is saved (CommitPendingText). What did not go in as typed (not
// a number, kept within the range, refused, an error) is marked at the field, which shows what
// the toolkit kept; the next input taken as typed clears the mark.

class TypedPresenter : public VelQtPresenter {
public:
    using VelQtPresenter::VelQtPresenter;

    // There is no flag for typing: pending means that the field's text differs from what the
    // toolkit holds. Typing the old text back leaves nothing pending. The field is null before
    // Make, hence the first test.
    bool HasPendingText() const override { return GetTextField() && Typed() != Kept(); }
    QString GetPendingText() const override { return HasPendingText() ? Typed() : QString(); }
    // The callers of this may want to show the person the refused text, so it stays in the field.
    // The fields' own signals commit with false and go back to the value kept.
    VelUserInputResult CommitPendingText() override { return Commit(true); }
    void DiscardPendingText() override {
        VelQtFieldFeedback::Clear(GetTextField());
        ShowText(Kept());
    }

protected:
    /// The text in the field now.
    virtual QString Typed() const = 0;
    /// What the toolkit holds, as the field shows it.
    virtual QString Kept() const = 0;
    virtual void ShowText(const QString& text) = 0;
    /// Delivers `typed` to the toolkit's widget.
    virtual VelUserInputResult Send(VelDialog& widget, const std::string& typed) const = 0;
    /// What became of `typed`, in plain words; empty when it went in as typed.
    virtual QString Outcome(const std::string& typed, const VelUserInputResult& result) const = 0;

    /// Expires when this presenter goes.
    std::weak_ptr<char> Token() const { return Alive; }

    /// Delivers `action`, its result in `result`; false when it was not delivered (the window
    /// takes no input now) or this presenter went with the input (the input rebuilt the panel):
    /// then nothing of it may be touched.
    bool DeliverHere(const VelQtPresenterHost::Action& action, VelUserInputResult& result) {
        // The token has to be taken before the delivery, since afterwards this object may be gone
        // and could not be asked. The result starts as a refusal, which stands when the host never
        // runs the action. The action and the locals are captured by reference, so the host has to
        // run it before Deliver returns.
        const std::weak_ptr<char> alive = Token();
        bool delivered = false;
        result = VelUserInputResult::Refused("the window takes no input now");
        Deliver([&action, &result, &delivered](VelDialog& w) {
            delivered = true;
            return result = action(w);
        });
        // Only locals are read here. True means both that the action ran and that the members may
        // still be used.
        return delivered && !alive.expired();
    }

    /// Delivers the field's text unless the toolkit holds it already, then marks the field with
    /// what became of it, or clears the mark. `keepRefused`: a refused text stays in the field
    /// (to be fixed) instead of the value kept.
    VelUserInputResult Commit(bool keepRefused) {
        // Compares, delivers, marks, and in one case puts the typed text back. Return followed by
        // loss of the focus asks for a commit twice: after a successful first one the texts agree,
        // so the second delivers nothing. That early return also leaves a mark from a refused
        // Return standing, so leaving the field does not wipe the message.
        const QString text = Typed();
        if (text == Kept())
            return VelUserInputResult::Done();
        const std::string typed = text.toStdString();
        VelUserInputResult result;
        if (!DeliverHere([this, &typed](VelDialog& w) { return Send(w, typed); }, result))
            return result;
        // Comes after the delivery because the outcome may be judged by what the toolkit now
        // holds. The typed text is put back last, since the host shows the kept value as part of
        // the delivery and would overwrite it.
        VelQtFieldFeedback::Show(GetTextField(), Outcome(typed, result));
        if (keepRefused && result.IsRefused())
            ShowText(text);
        return result;
    }

private:
    // The value is never read. This is the one owner, so the weak pointers handed out by Token
    // expire exactly when the presenter is destroyed.
    std::shared_ptr<char> Alive = std::make_shared<char>();
};

class SpinnerPresenter : public TypedPresenter {
public:
    using TypedPresenter::TypedPresenter;
    // OnStep is a plain function member, not a connection made with Link, so the base destructor
    // does not cut it.
    ~SpinnerPresenter() override {
        if (Spin)
            Spin->OnStep = nullptr;
    }
    void Make(QWidget* parent) override {
        Spin = new VelQtSpinBox(parent);
        Outer = Spin;
        Spin->setKeyboardTracking(false);
        Spin->OnStep = [this](int steps) {
            // An arrow steps from what was typed, as in any spin box.
            const std::weak_ptr<char> alive = Token();
            // With 2 shown, 5 typed and a step of 1, the up arrow first delivers 5 and then spins
            // by one to 6. When nothing was typed, Commit answers Done at once. A commit that is
            // not Done stops the step, so its mark stays to be read. The token is needed besides
            // the result, because the input can succeed and still take the presenter along.
            VelUserInputResult result = Commit(false);
            if (alive.expired() || !result.IsDone())
                return;
            if (DeliverHere([steps](VelDialog& w) { return VelUserInput::SpinSpinner(w, steps); },
                            result) &&
                result.IsDone())
                VelQtFieldFeedback::Clear(Spin);
        };
        // Sent both on Return and when the focus leaves; Commit sorts out the repetition.
        Link(Spin, &QAbstractSpinBox::editingFinished, [this] { Commit(false); });
    }
    void Apply(std::string_view property) override {
        ApplyCommon(property);
        if (!Is(property, {"value", "range", "format", "unit", "visibleTextWidth"}))
            return;
        const auto* spinner = static_cast<const VelDlgSpinner*>(Widget);
        double min = 0, max = 0, step = 0;
        spinner->GetMinMaxStep(min, max, step);
        const double value = spinner->GetValue();
        // The middle arguments are two comparisons and not a template: value below the larger end
        // allows a step up, value above the smaller end a step down. At 10 in a range of 0 to 10
        // the up arrow is off and the down arrow on. Taking max and min again makes this hold for
        // a range given in reverse.
        Spin->SetShown(VelQtText(spinner->GetDisplayedText()),
                       value<std::max(min, max), value> std::min(min, max),
                       spinner->GetVisibleTextWidth());
    }
    QWidget* GetTextField() const override { return Spin; }

protected:
    QString ToolTip(const QString& help) const override {
        const auto* spinner = static_cast<const VelDlgSpinner*>(Widget);
        return NumberToolTip(Widget, spinner->GetNumberField(), spinner->GetUnit(), help);
    }
    // Spaces around a number are dropped before comparing, so they alone do not count as something
    // typed. LinePresenter keeps them, since they can belong to a text.
    QString Typed() const override { return Spin->text().trimmed(); }
    QString Kept() const override { return Spin->GetShown(); }
    void ShowText(const QString& text) override { Spin->SetTyped(text); }
    VelUserInputResult Send(VelDialog& widget, const std::string& typed) const override {
        return VelUserInput::TypeSpinnerText(widget, typed);
    }
    QString Outcome(const std::string& typed, const VelUserInputResult& result) const override {
        const auto* spinner = static_cast<const VelDlgSpinner*>(Widget);
        return VelQtFieldFeedback::AfterNumber(typed, result, spinner->GetNumberField(),
                                               spinner->GetUnit());
    }

private:
    VelQtSpinBox* Spin = nullptr;
};

// A text field of one line: a string, an image name.
class LinePresenter : public TypedPresenter {
public:
    using TypedPresenter::TypedPresenter;
    QWidget* GetTextField() const override { return Line; }

protected:
    QString Typed() const override { return Line->text(); }
    void ShowText(const QString& text) override {
        // setText moves the cursor to the end and drops the selection and the undo history, so a
        // field that already shows the text is left alone.
        if (Line->text() != text)
            Line->setText(text);
    }
    QString Outcome(const std::string& typed, const VelUserInputResult& result) const override {
        // Kept() is read after the delivery, so the typed text is judged against what the toolkit
        // made of it.
        return VelQtFieldFeedback::AfterText(typed, result, Kept().toStdString());
    }

    QLineEdit* Line = nullptr;
};

class EditorPresenter : public LinePresenter {
public:
    using LinePresenter::LinePresenter;
    void Make(QWidget* parent) override {
        Line = new QLineEdit(parent);
        Outer = Line;
        Link(Line, &QLineEdit::editingFinished, [this] { Commit(false); });
    }
    void Apply(std::string_view property) override {
        ApplyCommon(property);
        // Replaces whatever is in the field by the text held, typed text included. Commit relies
        // on putting a refused text back after this.
        if (Is(property, {"text"}))
            ShowText(Kept());
        if (Is(property, {"visibleTextWidth"}))
            SetTextWidth(Line, static_cast<const VelDlgEditor*>(Widget)->GetVisibleTextWidth(), 12);
    }

protected:
    QString Kept() const override {
        return ToQt(static_cast<const VelDlgEditor*>(Widget)->GetText());
    }
    VelUserInputResult Send(VelDialog& widget, const std::string& typed) const override {
        return VelUserInput::TypeText(widget, typed);
    }
};

// ---- sliders and wheels: a drag reaches the toolkit at every position ------------------------

class ScalarPresenter : public VelQtPresenter {
public:
    using VelQtPresenter::VelQtPresenter;
    // The wheel calls plain function members that hold this presenter, so they are emptied here.
    // The slider's connections were made with Link, and the base destructor ends them.
    ~ScalarPresenter() override {
        if (Wheel) {
            Wheel->OnTurn = nullptr;
            Wheel->OnNotch = nullptr;
            Wheel->OnRelease = nullptr;
        }
    }
    void Make(QWidget* parent) override {
        auto* box = new QWidget(parent);
        Outer = box;
        QHBoxLayout* row = MakeRow(box, 8);
        ValueText = new QLabel(box);
        ValueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Exactly one of Slider and Wheel is made, and the methods below tell the two kinds apart
        // by which of them is not null.
        if (dynamic_cast<const VelRmaScalarSlider*>(Widget)) {
            Slider = new VelQtGradientSlider(box);
            row->addWidget(Slider, 1);
            WireSlider();
        } else {
            Wheel = new VelQtWheel(box);
            row->addWidget(Wheel, 1);
            WireWheel();
        }
        row->addWidget(ValueText);
    }
    void Apply(std::string_view property) override {
        const auto* control = static_cast<const VelRmaScalarControl*>(Widget);
        // Before the tooltip, which names the extent.
        if (Slider && Is(property, {"range"}))
            VelQtSliderExtent(*control, Low, High);
        ApplyCommon(property);
        if (Is(property, {"value", "format", "unit", "range"})) {
            const QString text = VelQtText(control->GetDisplayedText());
            if (ValueText->text() != text)
                ValueText->setText(text);
        }
        if (Is(property, {"visibleTextWidth"})) {
            const QFontMetrics metrics(ValueText->font());
            // Room for at least 7 digits: a width of 0 counts as 4, plus 3 more; a width of 6
            // gives 9. With a fixed minimum, the bar beside the text does not change length while
            // the number grows and shrinks during a drag.
            ValueText->setMinimumWidth(metrics.horizontalAdvance(
                QString(std::max(control->GetVisibleTextWidth(), 4) + 3, QLatin1Char('0'))));
        }
        if (Slider && Is(property, {"value", "range"})) {
            double min = 0, max = 1, step = 0;
            control->GetMinMaxStep(min, max, step);
            // setRange and setValue both send valueChanged when the position moves, and WireSlider
            // would deliver that rounded position to the toolkit as if a person had dragged there.
            const QSignalBlocker block(Slider);
            Steps = SliderPositions(Low, High, step);
            Slider->setRange(0, Steps);
            // Page Up and Page Down move a tenth of the bar. With fewer than 10 positions the
            // division gives 0, so it is raised to 1.
            Slider->setPageStep(std::max(1, Steps / 10));
            // A handle under the pointer stays where the person holds it. A value outside the
            // extent puts the handle at its end; the text shows the value as it is.
            if (!Slider->isSliderDown()) {
                // The reverse of ValueAt. On a bar from 0 to 2 with 200 positions, the value 0.5
                // is a quarter of the way and puts the handle at 50. A value of 3 gives 1.5, is
                // limited to 1 and puts it at 200.
                const double fraction = (control->GetValue() - Low) / (High - Low);
                Slider->setValue(
                    static_cast<int>(std::round(std::min(std::max(fraction, 0.0), 1.0) * Steps)));
            }
        }
        if (Slider && Is(property, {"gradient"})) {
            const auto* bar = static_cast<const VelRmaScalarSlider*>(Widget);
            // Six numbers: the first three are the start colour, the last three the end. Without a
            // gradient the slider keeps the colours it has.
            if (bar->HasBackgroundGradient()) {
                const auto& g = bar->GetGradientValues();
                Slider->SetGradient(ToColor(g[0], g[1], g[2]), ToColor(g[3], g[4], g[5]));
            }
        }
    }

protected:
    QString ToolTip(const QString& help) const override {
        const auto* control = static_cast<const VelRmaScalarControl*>(Widget);
        // Read from the members, so Apply has to refresh Low and High before it asks for the
        // tooltip. A wheel has no bar and passes null.
        const double extent[] = {Low, High};
        return NumberToolTip(Widget, control->GetNumberField(), control->GetUnit(), help,
                             Slider ? extent : nullptr);
    }

private:
    // The value at a handle position: within the extent shown, which the toolkit keeps within
    // the range.
    double ValueAt(int position) const { return Low + (High - Low) * position / Steps; }

    // Opens or continues one held change. Held is set before the delivery, as the presenter may be
    // gone afterwards, and it is what lets Release know that the toolkit has a change to finish.
    void Hold(double value) {
        Held = true;
        Deliver([value](VelDialog& w) { return VelUserInput::HoldSlider(w, value); });
    }
    void Release() {
        // A press and release without any movement never told the toolkit of a hold, so there is
        // nothing to end. Held is cleared first, because after the delivery it may no longer
        // exist.
        if (!Held)
            return;
        Held = false;
        Deliver([](VelDialog& w) { return VelUserInput::Release(w); });
    }
    // A list of one value makes a complete change of its own: no hold is left open and no Release
    // has to follow.
    void DragOnce(double value) {
        Deliver([value](VelDialog& w) { return VelUserInput::DragSlider(w, {value}); });
    }

    void WireSlider() {
        Link(Slider, &QSlider::valueChanged, [this](int position) {
            // Each position of a drag reaches the toolkit at once; a click on the bar, a key or
            // a wheel notch is a drag of one position.
            if (Slider->isSliderDown())
                Hold(ValueAt(position));
            else
                DragOnce(ValueAt(position));
        });
        Link(Slider, &QSlider::sliderReleased, [this] { Release(); });
    }

    void WireWheel() {
        // Steps count from where the turn began and not from the last call. From 1.0 with a step
        // of 0.25, 6 steps ask for 2.5, and going back to 2 steps asks for 1.5. Rounding therefore
        // does not add up, and turning back past a limit returns to the same values. The step is
        // read anew each time, and Clamp has the last word on the result.
        auto valueAfter = [this](int steps) {
            const auto* control = static_cast<const VelRmaScalarControl*>(Widget);
            double min = 0, max = 0, step = 1;
            control->GetMinMaxStep(min, max, step);
            return control->GetNumberField().Clamp(WheelStart + steps * step);
        };
        Wheel->OnTurn = [this, valueAfter](int steps) {
            // Held is still false at the first call of a turn, so the starting value is taken
            // once; Hold then sets it, and the later calls keep that start. Taking the current
            // value each time would add the steps up again and again.
            if (!Held)
                WheelStart = static_cast<const VelRmaScalarControl*>(Widget)->GetValue();
            Hold(valueAfter(steps));
        };
        Wheel->OnRelease = [this] { Release(); };
        Wheel->OnNotch = [this, valueAfter](int steps) {
            // A notch is a turn of its own and starts from the value held now.
            WheelStart = static_cast<const VelRmaScalarControl*>(Widget)->GetValue();
            DragOnce(valueAfter(steps));
        };
    }

    QLabel* ValueText = nullptr;
    VelQtGradientSlider* Slider = nullptr;
    VelQtWheel* Wheel = nullptr;
    // Never 0: it starts at 1000 and SliderPositions gives at least 1, so ValueAt can divide by it
    // even before the first Apply.
    int Steps = 1000;
    // The extent of the slider bar (VelQtSliderExtent).
    double Low = 0, High = 1;
    // The value at the start of the current turn or notch; valueAfter adds its steps to this.
    double WheelStart = 0;
    bool Held = false;
};

// A colour shown three ways: a swatch that opens a picker, a brightness bar and three number
// fields. Whichever part is used, the toolkit receives a whole colour, and Apply then brings all
// three into line. The bar works on the colour as it was when the drag began, kept in Start.
class ColorPresenter : public VelQtPresenter {
public:
    using VelQtPresenter::VelQtPresenter;
    void Make(QWidget* parent) override {
        auto* box = new QWidget(parent);
        Outer = box;
        QHBoxLayout* row = MakeRow(box, 8);
        Swatch = new VelQtSwatch(box);
        Swatch->setToolTip(QObject::tr("Choose a colour"));
        Brightness = new VelQtGradientSlider(box);
        // Positions are thousandths of the HSV value. Apply and WithBrightness use the same
        // factor, so the three have to change together.
        Brightness->setRange(0, 1000);
        row->addWidget(Swatch);
        row->addWidget(Brightness, 1);
        // Each component can be typed; the others are delivered as held, bit for bit.
        const char* names[] = {"red", "green", "blue"};
        const QString helps[] = {QObject::tr("Red"), QObject::tr("Green"), QObject::tr("Blue")};
        for (int i = 0; i < 3; ++i) {
            Fields[i] = new VelQtComponentField(box);
            Fields[i]->setObjectName(QLatin1String(names[i]));
            Fields[i]->SetHelp(helps[i]);
            Fields[i]->setAccessibleName(helps[i]);
            row->addWidget(Fields[i]);
        }
        Wire();
    }
    void Apply(std::string_view property) override {
        ApplyCommon(property);
        if (!Is(property, {"color"}))
            return;
        const VelRmaColor& color = HeldColor();
        const QColor shown = VelQtShownColor(color);
        Swatch->SetColor(shown);
        double hue = 0, saturation = 0, value = 0;
        VelQtToHsv(shown.redF(), shown.greenF(), shown.blueF(), hue, saturation, value);
        // While the bar is held, the handle stays with the pointer; the swatch, the gradient and
        // the fields still follow the toolkit. The blocker keeps setValue from coming back as a
        // new colour.
        if (!Brightness->isSliderDown()) {
            const QSignalBlocker block(Brightness);
            Brightness->setValue(qRound(value * 1000));
        }
        double red = 0, green = 0, blue = 0;
        // The bright end of the bar is the same hue and saturation at full value. A shown colour
        // of 0.5, 0.25, 0 has the value 0.5: the handle goes to 500 and the bar runs from black to
        // 1, 0.5, 0.
        VelQtFromHsv(hue, saturation, 1.0, red, green, blue);
        Brightness->SetGradient(Qt::black,
                                QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                                                 static_cast<float>(blue)));
        // The fields get the components held by the toolkit and not those of the shown colour,
        // which passed through a QColor.
        Fields[0]->SetValue(color.Red);
        Fields[1]->SetValue(color.Green);
        Fields[2]->SetValue(color.Blue);
    }

    // A component typed and not yet delivered goes in as when editing ends.
    bool HasPendingText() const override { return PendingField() != nullptr; }
    QString GetPendingText() const override {
        const VelQtComponentField* field = PendingField();
        return field ? field->text().trimmed() : QString();
    }
    // Null whenever nothing is pending, unlike the presenters with one text field, which give
    // theirs at any time. Callers cannot keep the answer beyond a commit.
    QWidget* GetTextField() const override { return PendingField(); }
    VelUserInputResult CommitPendingText() override {
        // The field outlives this presenter for a moment, which the delivery may take along.
        const QPointer<VelQtComponentField> field = PendingField();
        if (!field)
            return VelUserInputResult::Done();
        // The text is read before Commit, because the field may show something else, or be gone,
        // afterwards. Commit reaches the toolkit through the OnCommit set in Wire. A field that
        // went along with its panel counts as done.
        const std::string typed = field->text().trimmed().toStdString();
        field->Commit();
        if (field && field->WasRefused())
            return VelUserInputResult::Refused("PickColor refused: \u201c" + typed +
                                               "\u201d is not a number");
        return VelUserInputResult::Done();
    }
    void DiscardPendingText() override {
        // Each field is handed the value it already has, which shows that value again in place of
        // the typed text. The toolkit is not involved.
        for (VelQtComponentField* field : Fields)
            field->SetValue(field->GetValue());
    }

private:
    VelQtComponentField* PendingField() const {
        // Gives the first in the order red, green, blue, so one commit deals with one field. The
        // null test covers the time before Make.
        for (VelQtComponentField* field : Fields)
            if (field && field->text().trimmed() != field->GetShown())
                return field;
        return nullptr;
    }

    const VelRmaColor& HeldColor() const {
        return static_cast<const VelRmaColorSlider*>(Widget)->GetColor();
    }

    // The colour held when the drag began at another value: its hue, saturation and intensity.
    VelRmaColor WithBrightness(int position) const {
        // Takes hue and saturation from Start, sets the value from the position and multiplies by
        // the intensity. For a pure red of intensity 2, position 250 gives 0.25 * 2, a red of 0.5.
        // Working from the colour held now would lose the hue as soon as a drag touched black,
        // since black has none, and dragging back would give grey.
        const QColor unit = VelQtShownColor(Start);
        double hue = 0, saturation = 0, value = 0;
        VelQtToHsv(unit.redF(), unit.greenF(), unit.blueF(), hue, saturation, value);
        double red = 0, green = 0, blue = 0;
        VelQtFromHsv(hue, saturation, position / 1000.0, red, green, blue);
        const double intensity = VelQtColorIntensity(Start);
        return {static_cast<float>(red * intensity), static_cast<float>(green * intensity),
                static_cast<float>(blue * intensity)};
    }

    void Wire() {
        // The press comes before the first movement, so Start is in place when the drag needs it
        // and stays unchanged until the next press.
        Link(Brightness, &QSlider::sliderPressed, [this] { Start = HeldColor(); });
        Link(Brightness, &QSlider::valueChanged, [this](int position) {
            if (Brightness->isSliderDown()) {
                // Set before the delivery, for the same reason as in ScalarPresenter: nothing of
                // the presenter is touched after it.
                Held = true;
                const VelRmaColor color = WithBrightness(position);
                Deliver([color](VelDialog& w) { return VelUserInput::HoldColor(w, color); });
                return;
            }
            // No drag is going on, so no press has recorded a start: the colour held now serves,
            // and the change is complete in one delivery.
            Start = HeldColor();
            const VelRmaColor color = WithBrightness(position);
            Deliver([color](VelDialog& w) { return VelUserInput::PickColor(w, {color}); });
        });
        Link(Brightness, &QSlider::sliderReleased, [this] {
            if (!Held)
                return;
            Held = false;
            Deliver([](VelDialog& w) { return VelUserInput::Release(w); });
        });
        Link(Swatch, &QAbstractButton::clicked, [this] { OpenPicker(); });
        // Pointers to members in the order of Fields, so that one handler can serve all three
        // components.
        float VelRmaColor::*parts[] = {&VelRmaColor::Red, &VelRmaColor::Green, &VelRmaColor::Blue};
        for (int i = 0; i < 3; ++i) {
            float VelRmaColor::*part = parts[i];
            Fields[i]->OnCommit = [this, part](float typed) {
                // The colour is read when the field commits and not when it was wired, so the two
                // other components are the current ones.
                VelRmaColor color = HeldColor();
                color.*part = typed;
                Deliver([color](VelDialog& w) { return VelUserInput::PickColor(w, {color}); });
            };
        }
    }

    void OpenPicker() {
        auto* picker = new VelQtColorDialog(HeldColor(), Outer->window());
        picker->setAttribute(Qt::WA_DeleteOnClose);
        // The picker lives in the window, which may outlive this presenter: it delivers through
        // the host, which knows whether the widget is still there. Only a changed colour is
        // delivered, as it was left: OK on an untouched colour writes nothing.
        VelQtPresenterHost* host = &Host;
        const VelDialog* widget = Widget;
        picker->OnChosen = [host, widget](const VelRmaColor& color) {
            host->Deliver(widget,
                          [color](VelDialog& w) { return VelUserInput::PickColor(w, {color}); });
        };
        // open returns at once and blocks input to the parent window alone; the colour arrives
        // later through OnChosen. The picker therefore lives on the heap and deletes itself when
        // closed.
        picker->open();
    }

    VelQtSwatch* Swatch = nullptr;
    VelQtGradientSlider* Brightness = nullptr;
    VelQtComponentField* Fields[3] = {};
    VelRmaColor Start{};
    bool Held = false;
};

class ImagePresenter : public LinePresenter {
public:
    using LinePresenter::LinePresenter;
    void Make(QWidget* parent) override {
        auto* box = new QWidget(parent);
        Outer = box;
        QHBoxLayout* row = MakeRow(box, 6);
        Thumbnail = new QLabel(box);
        // The label stretches its pixmap to a fixed square. It starts hidden and takes no room in
        // the row until a picture has loaded.
        Thumbnail->setFixedSize(24, 24);
        Thumbnail->setScaledContents(true);
        Thumbnail->hide();
        Line = new QLineEdit(box);
        Browse = new QToolButton(box);
        Browse->setText(QStringLiteral("…"));
        Browse->setToolTip(QObject::tr("Choose an image file"));
        row->addWidget(Thumbnail);
        row->addWidget(Line, 1);
        row->addWidget(Browse);
        Link(Line, &QLineEdit::editingFinished, [this] { Commit(false); });
        VelQtPresenterHost* host = &Host;
        const VelDialog* widget = Widget;
        QToolButton* browse = Browse;
        // The file dialog runs its own event loop, during which the panel may be rebuilt. The
        // handler therefore captures the host and the widget instead of the presenter, and uses
        // the button just once, before the dialog opens.
        QObject::connect(Browse, &QToolButton::clicked, Browse, [host, widget, browse] {
            const QString folder =
                host->ImageFolder().isEmpty() ? QDir::currentPath() : host->ImageFolder();
            const QString chosen = QFileDialog::getOpenFileName(
                browse->window(), QObject::tr("Choose an image"), folder,
                QObject::tr("Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.exr *.hdr);;"
                            "All files (*)"));
            // An empty name means that the person cancelled, so the image set before stays.
            if (chosen.isEmpty())
                return;
            // A file inside the image folder keeps a name relative to it.
            QString name = QDir(folder).relativeFilePath(chosen);
            // With the folder /work/img, the file /work/img/wood/a.png becomes wood/a.png. The
            // file /work/b.png would become ../b.png and keeps its full path instead.
            if (name.startsWith(QStringLiteral("..")))
                name = chosen;
            const std::string picked = name.toStdString();
            // The dialog ran an event loop: the host checks that the widget is still there.
            host->Deliver(widget,
                          [&picked](VelDialog& w) { return VelUserInput::ChooseImage(w, picked); });
        });
    }
    void Apply(std::string_view property) override {
        ApplyCommon(property);
        if (Is(property, {"visibleTextWidth"}))
            SetTextWidth(Line, Selector()->GetVisibleTextWidth(), 12);
        if (!Is(property, {"imageName"}))
            return;
        const QString name = Kept();
        ShowText(name);
        // Reading and scaling a picture is slow, so an unchanged name keeps the thumbnail. A
        // request for the whole state reads the file again, which picks up a picture changed on
        // disk under the same name.
        if (name == ThumbnailName && !property.empty())
            return;
        ThumbnailName = name;
        const QString folder = Host.ImageFolder();
        // filePath leaves an absolute name as it is, so both forms that Browse delivers lead to
        // the right file.
        const QString file = QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(name);
        QPixmap picture;
        // An empty name would give the folder itself. A missing file or one Qt cannot read ends in
        // the other branch, which hides the label instead of leaving the previous picture beside a
        // new name.
        if (!name.isEmpty() && QFileInfo(file).isFile() && picture.load(file)) {
            Thumbnail->setPixmap(
                picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            Thumbnail->show();
        } else {
            Thumbnail->clear();
            Thumbnail->hide();
        }
    }

protected:
    QString Kept() const override { return ToQt(Selector()->GetImageName()); }
    VelUserInputResult Send(VelDialog& widget, const std::string& typed) const override {
        return VelUserInput::ChooseImage(widget, typed);
    }

private:
    const VelRmaImageSelector* Selector() const {
        return static_cast<const VelRmaImageSelector*>(Widget);
    }

    QLabel* Thumbnail = nullptr;
    QToolButton* Browse = nullptr;
    QString ThumbnailName;
};

class PushPresenter : public VelQtPresenter {
public:
    using VelQtPresenter::VelQtPresenter;
    void Make(QWidget* parent) override {
        Button = new QToolButton(parent);
        Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        Button->setIconSize(QSize(20, 20));
        Outer = Button;
        Link(Button, &QToolButton::clicked,
             [this] { Deliver([](VelDialog& w) { return VelUserInput::PressPushButton(w); }); });
    }
    void Apply(std::string_view property) override {
        ApplyCommon(property);
        // Title and icon are handled together, because the style of the button depends on which of
        // them it has.
        if (!Is(property, {"title", "icons"}))
            return;
        const QIcon icon = Host.ButtonIcon(Widget);
        QString title = ToQt(Widget->GetTitle());
        Button->setIcon(icon);
        // With neither icon nor title the button would be blank, so it shows three dots. An icon
        // alone is drawn without room for text; any title is written beside the icon.
        if (icon.isNull() && title.isEmpty())
            title = QStringLiteral("…");
        Button->setToolButtonStyle(title.isEmpty() ? Qt::ToolButtonIconOnly
                                                   : Qt::ToolButtonTextBesideIcon);
        Button->setText(title);
    }
    void AttachMenu(QMenu& menu) override {
        // The button does not take ownership of the menu. MenuButtonPopup adds a separate arrow,
        // so a click on the button itself still presses it; the base class adds the same menu on a
        // right click.
        Button->setMenu(&menu);
        Button->setPopupMode(QToolButton::MenuButtonPopup);
        VelQtPresenter::AttachMenu(menu);
    }

private:
    QToolButton* Button = nullptr;
};

class ListPresenter : public VelQtPresenter {
public:
    using VelQtPresenter::VelQtPresenter;
    void Make(QWidget* parent) override {
        List = new QListWidget(parent);
        Outer = List;
        // Read once, when the list is made; Apply does not look at it again.
        List->setSelectionMode(Selector()->AllowsSeveralLines()
                                   ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
        Link(List, &QListWidget::itemSelectionChanged, [this] {
            std::vector<int> lines;
            for (const QModelIndex& index : List->selectionModel()->selectedRows())
                lines.push_back(index.row());
            // selectedRows gives no promise of ascending order, and the toolkit's lines are
            // compared and searched in ascending order. Equal lists mean that the toolkit knows
            // this selection already, so nothing is sent.
            std::sort(lines.begin(), lines.end());
            if (lines == Selector()->GetSelectedLines())
                return;
            Deliver([&lines](VelDialog& w) { return VelUserInput::SelectListLines(w, lines); });
        });
        // A double click on a line of a dialog's list is that line and OK.
        VelQtPresenterHost* host = &Host;
        const VelDialog* widget = Widget;
        QObject::connect(List, &QListWidget::itemDoubleClicked, List, [host, widget] {
            // The presses of the double click have already changed the selection, and the handler
            // above delivers that by itself. This one finds the nearest dialog above the list and
            // presses its OK, unless OK is insensitive. In an editor window the search finds no
            // dialog and nothing happens.
            for (const VelDialog* at = widget->GetParent(); at; at = at->GetParent())
                if (const auto* dialog = dynamic_cast<const VelDlgDialog*>(at)) {
                    if (dialog->GetOKSensitivity() != VelDlgInsensitive)
                        host->Deliver(dialog,
                                      [](VelDialog& w) { return VelUserInput::PressOK(w); });
                    return;
                }
        });
    }
    void Apply(std::string_view property) override {
        ApplyCommon(property);
        const QSignalBlocker block(List);
        if (Is(property, {"lines"}))
            SyncLines(
                Selector()->GetLines(), [this] { return List->count(); },
                [this](int i) { return List->item(i)->text(); },
                [this](int i, const QString& text) { List->item(i)->setText(text); },
                [this](const QString& text) { List->addItem(text); },
                [this] { delete List->takeItem(List->count() - 1); });
        // The host's decorations follow the lines (what a line stands for may change with them).
        if (Is(property, {"lines"}))
            for (int i = 0; i < List->count(); ++i)
                Host.DecorateLine(Widget, i, *List->item(i));
        if (Is(property, {"lines", "selected"})) {
            // binary_search needs these in ascending order.
            const std::vector<int>& selected = Selector()->GetSelectedLines();
            for (int i = 0; i < List->count(); ++i) {
                const bool on = std::binary_search(selected.begin(), selected.end(), i);
                if (List->item(i)->isSelected() != on)
                    List->item(i)->setSelected(on);
            }
            // Moves the row from which the arrow keys start to the first selected line. NoUpdate
            // keeps that from changing the selection just set.
            if (!selected.empty())
                List->setCurrentRow(selected.front(), QItemSelectionModel::NoUpdate);
        }
        if (Is(property, {"visibleTextWidth"}))
            SetTextWidth(List, Selector()->GetVisibleTextWidth(), 24);
    }

private:
    const VelDlgSelectorList* Selector() const {
        return static_cast<const VelDlgSelectorList*>(Widget);
    }
    QListWidget* List = nullptr;
};

// ---- menus -----------------------------------------------------------------------------------

class MenuPresenter : public VelQtPresenter {
public:
    using VelQtPresenter::VelQtPresenter;
    // A menu is no part of a layout, so Outer stays null and GetRoot has to name the menu; the
    // inherited one would give null and nothing to delete. Its items are shown by their own
    // presenters, which leaves Apply nothing to do.
    void Make(QWidget* parent) override { Menu = new QMenu(parent); }
    void Apply(std::string_view) override {}
    QMenu* GetMenu() const override { return Menu; }
    QObject* GetRoot() const override { return Menu; }

private:
    QMenu* Menu = nullptr;
};

// An action has no widget, so ApplyCommon would return at once for it. Apply therefore sets
// sensitivity, visibility and help on the action itself, and GetRoot names the action as the
// object to delete.
class ItemPresenter : public VelQtPresenter {
public:
    using VelQtPresenter::VelQtPresenter;
    void Make(QWidget* parent) override {
        Action = new QAction(parent);
        Link(Action, &QAction::triggered,
             [this] { Deliver([](VelDialog& w) { return VelUserInput::ActivateMenuItem(w); }); });
    }
    void Apply(std::string_view property) override {
        if (Is(property, {"sensitivity"}))
            Action->setEnabled(Widget->GetSensitivity() != VelDlgInsensitive);
        if (Is(property, {"visibility"}))
            Action->setVisible(Widget->GetVisibility() != VelDlgHidden);
        if (Is(property, {"title"}))
            Action->setText(ToQt(Widget->GetTitle()));
        if (Is(property, {"shortHelp"}))
            Action->setToolTip(Widget->GetShortHelp().IsNull() ? QString()
                                                               : ToQt(Widget->GetShortHelp()));
    }
    QAction* GetAction() const override { return Action; }
    QObject* GetRoot() const override { return Action; }

private:
    QAction* Action = nullptr;
};

// Gives each presenter class a function of the same type, so that the table can hold plain
// function pointers.
template <class Presenter>
std::unique_ptr<VelQtPresenter> MakePresenter(VelQtPresenterHost& host, const VelDialog* widget) {
    return std::make_unique<Presenter>(host, widget);
}

// What a new table entry states as its Holds. Nearly all widgets can carry a contextual menu;
// windows and frames also take children in a grid.
constexpr unsigned Container = VelQtPresenter::HoldsWidgets | VelQtPresenter::HoldsMenu;
constexpr unsigned Plain = VelQtPresenter::HoldsMenu;
// Both the table's entry for a frame and the answer for a class that no entry covers.
const VelQtPresenterKind FrameKind{&MakePresenter<FramePresenter>, Container, false, false, false};

// The table: one presenter per toolkit class.
const std::unordered_map<const VelMetaClass*, VelQtPresenterKind>& Table() {
    // Built at the first call, when the toolkit's class objects can be asked for. After the maker
    // and the Holds flags come window, menu and item, and those left out are false. The table
    // never changes afterwards, so pointers to its entries stay valid.
    static const std::unordered_map<const VelMetaClass*, VelQtPresenterKind> table{
        {VelDlgWindow::MetaObject(), {&MakePresenter<WindowPresenter>, Container, true}},
        {VelDlgDialog::MetaObject(), {&MakePresenter<WindowPresenter>, Container, true}},
        {VelDlgFrame::MetaObject(), FrameKind},
        {VelDlgLabel::MetaObject(), {&MakePresenter<LabelPresenter>, Plain}},
        {VelDlgCheckButton::MetaObject(), {&MakePresenter<CheckPresenter>, Plain}},
        {VelDlgCombo::MetaObject(), {&MakePresenter<ComboPresenter>, Plain}},
        {VelDlgSpinner::MetaObject(), {&MakePresenter<SpinnerPresenter>, Plain}},
        {VelDlgEditor::MetaObject(), {&MakePresenter<EditorPresenter>, Plain}},
        {VelRmaScalarSlider::MetaObject(), {&MakePresenter<ScalarPresenter>, Plain}},
        {VelRmaScalarWheel::MetaObject(), {&MakePresenter<ScalarPresenter>, Plain}},
        {VelRmaColorSlider::MetaObject(), {&MakePresenter<ColorPresenter>, Plain}},
        {VelRmaImageSelector::MetaObject(), {&MakePresenter<ImagePresenter>, Plain}},
        {VelDlgPushButton::MetaObject(), {&MakePresenter<PushPresenter>, Plain}},
        {VelDlgSelectorList::MetaObject(), {&MakePresenter<ListPresenter>, Plain}},
        {VelDlgContextualMenu::MetaObject(),
         {&MakePresenter<MenuPresenter>, VelQtPresenter::HoldsItems, false, true}},
        {VelDlgPushItem::MetaObject(),
         {&MakePresenter<ItemPresenter>, VelQtPresenter::HoldsNothing, false, false, true}},
    };
    return table;
}

} // namespace

VelQtPresenter::~VelQtPresenter() {
    // The linked handlers hold this presenter, while the Qt widgets may live a little longer.
    // Disconnecting a link whose sender is already gone does nothing.
    for (const QMetaObject::Connection& link : Links)
        QObject::disconnect(link);
}

QObject* VelQtPresenter::GetRoot() const {
    return Outer;
}

void VelQtPresenter::Apply(std::string_view property) {
    ApplyCommon(property);
}

void VelQtPresenter::ApplyCommon(std::string_view property) {
    // Menus and items have no outer widget.
    if (!Outer)
        return;
    // Range, format and unit are listed because the tooltip of a number field spells them out.
    // ToolTip is virtual, so the presenter of the widget decides what is added to the help.
    if (Is(property, {"shortHelp", "range", "format", "unit"})) {
        const QString help =
            Widget->GetShortHelp().IsNull() ? QString() : ToQt(Widget->GetShortHelp());
        // A field marked with a problem keeps its message before the tooltip.
        VelQtFieldFeedback::SetToolTip(Outer, ToolTip(help));
    }
    if (Is(property, {"sensitivity"})) {
        const bool enabled = Widget->GetSensitivity() != VelDlgInsensitive;
        if (Outer->isEnabled() != enabled || Outer->testAttribute(Qt::WA_Disabled) == enabled)
            Outer->setEnabled(enabled);
    }
    if (Is(property, {"visibility"})) {
        // The toolkit and the view can each hide a widget, and both have to agree to show it. The
        // test below uses isHidden, the widget's own setting; isVisible would be false for all
        // widgets of a window not yet shown.
        const bool visible = Widget->GetVisibility() != VelDlgHidden && !Host.Concealed(Widget);
        // A new widget is said hidden or shown once, so that its layout does not show it later.
        if (property.empty() || Outer->isHidden() == visible)
            Outer->setVisible(visible);
    }
}

void VelQtPresenter::AttachMenu(QMenu& menu) {
    QWidget* owner = Outer;
    if (!owner)
        return;
    // This policy replaces the widget's built-in menu, such as the one of a line edit, by the
    // signal handled below.
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu* shown = &menu;
    // With the menu as the context, the connection ends when either the menu or the widget goes,
    // so the handler never sees one without the other. The position comes in the widget's
    // coordinates and popup needs it on the screen. An insensitive widget opens no menu.
    QObject::connect(owner, &QWidget::customContextMenuRequested, shown,
                     [shown, owner](const QPoint& at) {
                         if (owner->isEnabled())
                             shown->popup(owner->mapToGlobal(at));
                     });
}

const VelQtPresenterKind& VelQtPresenterFor(const VelDialog* widget) {
    // Asked for every widget a panel builds: each toolkit class is looked up through its bases
    // once, then found in one probe. Toolkit classes live as long as the program.
    static std::unordered_map<const VelMetaClass*, const VelQtPresenterKind*> resolved;
    // The answer depends on the class alone, so all widgets of a class share one entry. The map
    // has no lock, so calls belong on one thread, as work on Qt widgets does.
    const VelMetaClass* toolkitClass = widget->GetToolkitClass();
    auto known = resolved.find(toolkitClass);
    if (known != resolved.end())
        return *known->second;
    const VelQtPresenterKind* kind = &FrameKind;
    const auto& table = Table();
    // A class derived from the push button without an entry of its own misses at the first turn
    // and finds the push button's at the second. The most derived match wins. If the bases run
    // out, kind still points to the frame's entry.
    for (const VelMetaClass* meta = toolkitClass; meta; meta = meta->GetBase()) {
        auto found = table.find(meta);
        if (found != table.end()) {
            kind = &found->second;
            break;
        }
    }
    // The fallback is remembered as well, so an unknown class does not climb its bases again for
    // its next widget.
    resolved.emplace(toolkitClass, kind);
    return *kind;
}
