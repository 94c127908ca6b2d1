// The Qt widgets the view draws itself: windows that ask before closing, a spin box that shows
// the toolkit's own text, a slider painted with a gradient, a drag wheel and a colour swatch.
// Each hands a person's input to a callback and changes nothing by itself; the view then shows
// what the toolkit holds.
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QColor>
#include <QScrollArea>
#include <QSlider>
#include <QWidget>

#include <functional>

class QScreen;

/// A top-level window whose close box only asks: `OnClose` decides what happens. Escape and
/// Ctrl+W ask the same way (close()), unless `OnEscape` takes Escape; Return and Enter call
/// `OnReturn` when set. These keys reach the window when the widget with the focus leaves them
/// (a line edit's Return, say), as in a dialog.
class VelQtWindow : public QWidget {
    Q_OBJECT
public:
    explicit VelQtWindow(QWidget* parent = nullptr);
    std::function<void()> OnClose;
    /// Escape; true when it was taken (a dialog's Cancel). Unset or false: the window closes.
    std::function<bool()> OnEscape;
    /// Return or Enter; true when it was taken (a dialog's OK).
    std::function<bool()> OnReturn;
    /// Asked first by Tab and Shift+Tab (true: next); true when it moved the focus itself.
    std::function<bool(bool)> OnFocusStep;
    /// Makes every part of the window that is made only when it comes into view (a picture).
    std::function<void()> OnWholeNeeded;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

/// A spin box showing a given text; arrow clicks, arrow keys and wheel notches call `OnStep`,
/// a committed text (Enter, focus-out) `OnCommit`.
class VelQtSpinBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit VelQtSpinBox(QWidget* parent) : QAbstractSpinBox(parent) {}
    std::function<void(int)> OnStep;

    void SetShown(const QString& text, bool canStepUp, bool canStepDown, int characters);
    QString GetShown() const { return Shown; }
    /// Puts `text` in the field (typed text given back), leaving the shown text as it is.
    void SetTyped(const QString& text);
    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    StepEnabled stepEnabled() const override;

private:
    QString Shown;
    bool CanUp = true;
    bool CanDown = true;
    int Characters = 6;
};

/// A horizontal slider whose groove shows a colour gradient; its handle is framed while it has
/// the focus. A key that moves it (arrows, Page Up and Down, Home, End) holds it down until the
/// key goes up, as the pointer does, so that a key held down is one drag.
class VelQtGradientSlider : public QSlider {
    Q_OBJECT
public:
    explicit VelQtGradientSlider(QWidget* parent);
    void SetGradient(const QColor& start, const QColor& end);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void EndKeyDrag();
    bool KeyHeld = false;
    QColor Start{Qt::white};
    QColor End{Qt::black};
};

/// A thumb wheel turned by dragging sideways: `OnTurn(steps)` while dragging (steps from the
/// press), `OnRelease()` when the button goes up; a wheel notch calls `OnNotch(+1 or -1)`.
/// With the keyboard focus (Tab or a click; a frame shows it) the keys turn it as a drag does:
/// Up and Right one step on, Down and Left one back, Page Up and Page Down BigStep steps; a key
/// held down is one turn (`OnTurn` at each repeat, steps from the first press) released with
/// the key, so that it is one change like a drag.
class VelQtWheel : public QWidget {
    Q_OBJECT
public:
    explicit VelQtWheel(QWidget* parent);
    std::function<void(int)> OnTurn;
    std::function<void()> OnRelease;
    std::function<void(int)> OnNotch;
    /// Pixels of drag per step.
    static constexpr int PixelsPerStep = 4;
    /// Steps of Page Up and Page Down.
    static constexpr int BigStep = 10;
    QSize sizeHint() const override { return {120, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Ends a turn by the keyboard (the key went up, or the focus went elsewhere).
    void EndKeyTurn();

    bool Dragging = false;
    // The key turning the wheel while it is held, and the steps since its first press.
    int HeldKey = 0;
    int KeySteps = 0;
    int PressX = 0;
    int Offset = 0;
    int LastSteps = 0;
};

/// A button filled with one colour.
class VelQtSwatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit VelQtSwatch(QWidget* parent);
    void SetColor(const QColor& color);
    QColor GetColor() const { return Color; }
    QSize sizeHint() const override { return {36, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor Color{Qt::black};
};

/// The scrolled body of an editor window: as large as its panel, up to most of the screen; a
/// taller panel scrolls.
/// With the keyboard focus (Page Up and Page Down scroll it) it is framed once the keyboard has
/// moved the focus in its window, as the style frames other widgets.
class VelQtScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit VelQtScrollArea(QWidget* parent);
    QSize sizeHint() const override;
    /// As wide as the panel's rows need: a panel scrolls up and down, never sideways, so a
    /// window or tab that holds it is not made narrower than its rows.
    QSize minimumSizeHint() const override;
    /// The tallest the scrolled area asks to be on `screen` (null: a screen of 1024x768): a
    /// panel taller than that scrolls.
    static int TallestOn(const QScreen* screen);
    /// Called when the visible part changes size.
    std::function<void()> OnViewportResized;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowFocusMark();
    QWidget* FocusMark = nullptr;
};

/// Keeps the mouse wheel for scrolling: a value widget under `root` (spin boxes, sliders, combos,
/// the thumb wheel) takes a wheel turn only while it has the keyboard focus; otherwise the turn
/// goes on to the panel, which scrolls. Such widgets take the focus by click or Tab, not by the
/// wheel. Safe to call again for the same widgets.
void VelQtKeepWheelForScrolling(QWidget* root);
