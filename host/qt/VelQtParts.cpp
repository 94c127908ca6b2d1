/*
 * Widgets that report what a person does and show what their owner hands them, and a filter that
 * leaves wheel turns to the scrolled panel. Actions go out through the On... callbacks, which may
 * be left empty, or through the usual Qt signals. A held key on the gradient slider or the wheel
 * is treated like a pointer drag: it starts with the first press and ends with the release or the
 * loss of focus, so the owner sees one change with one end. The wheel filter guards only the
 * widgets that exist when VelQtKeepWheelForScrolling is called.
 */
#include "host/qt/VelQtParts.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

VelQtWindow::VelQtWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // Ctrl+W closes the window as its close box does, also from a widget that would take the
    // key press itself.
    auto* close = new QAction(tr("Close window"), this);
    close->setObjectName(QStringLiteral("closeWindow"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setShortcutContext(Qt::WindowShortcut);
    // Goes through closeEvent, so the shortcut ends in OnClose as well.
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

void VelQtWindow::keyPressEvent(QKeyEvent* event) {
    // The Enter key of the number pad carries the keypad modifier; without this it would not count
    // as a plain key.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            // True from OnEscape means the key was used up; otherwise Escape asks for the window
            // to close. A Return that OnReturn does not use goes on to QWidget.
            if (!OnEscape || !OnEscape())
                close();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (OnReturn && OnReturn())
                return;
            break;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void VelQtWindow::closeEvent(QCloseEvent* event) {
    // The toolkit decides whether the window goes: it is destroyed through its own events.
    event->ignore();
    if (OnClose)
        OnClose();
}

bool VelQtWindow::focusNextPrevChild(bool next) {
    // True means the owner has moved the focus itself; otherwise Qt's own tab order applies.
    if (OnFocusStep && OnFocusStep(next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void VelQtSpinBox::SetShown(const QString& text, bool canStepUp, bool canStepDown, int characters) {
    Shown = text;
    CanUp = canStepUp;
    CanDown = canStepDown;
    // The character count goes into sizeHint, so the layout has to ask again, but only when the
    // count changes.
    if (characters != Characters) {
        Characters = characters;
        updateGeometry();
    }
    // Setting even an equal text would move the cursor to the end and drop the selection.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

// Changes the text alone: Shown and the step limits stay those of the last SetShown.
void VelQtSpinBox::SetTyped(const QString& text) {
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

// The box does not change its own number. The owner is told the steps and answers with SetShown.
void VelQtSpinBox::stepBy(int steps) {
    if (OnStep && steps != 0)
        OnStep(steps);
}

QSize VelQtSpinBox::sizeHint() const {
    // A style sheet may change the font, so it has to be applied before the text is measured.
    ensurePolished();
    const QFontMetrics metrics(font());
    // Room for the number, a blank and a unit symbol of up to three letters.
    const int chars = std::max(Characters, 4) + 4;
    // For 6 characters this is the width of 10 zeros, and for fewer than 4 it is 8 zeros. A shown
    // text that is wider still gets its own width and 8 pixels.
    const int textWidth = std::max(metrics.horizontalAdvance(QString(chars, QLatin1Char('0'))),
                                   metrics.horizontalAdvance(Shown) + 8);
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize contents(textWidth, metrics.height() + 4);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
}

QAbstractSpinBox::StepEnabled VelQtSpinBox::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (CanUp)
        enabled |= StepUpEnabled;
    if (CanDown)
        enabled |= StepDownEnabled;
    return enabled;
}

VelQtGradientSlider::VelQtGradientSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setMinimumWidth(120);
    setFixedHeight(20);
}

void VelQtGradientSlider::SetGradient(const QColor& start, const QColor& end) {
    // Spares a repaint when the owner sets the same colours again.
    if (start == Start && end == End)
        return;
    Start = start;
    End = end;
    update();
}

void VelQtGradientSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const int handleWidth = 10;
    // Inset by half a handle at each side, so that the handle is whole at both ends: a width of
    // 120 gives a groove from 5 to 115.
    const QRectF groove(handleWidth / 2.0, height() / 2.0 - 4, width() - handleWidth, 8);
    QLinearGradient gradient(groove.topLeft(), groove.topRight());
    gradient.setColorAt(0, Start);
    gradient.setColorAt(1, End);
    painter.setOpacity(enabled ? 1.0 : 0.45);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(groove, 3, 3);

    // At least 1, so that a slider with equal ends does not divide by zero.
    const int span = std::max(1, maximum() - minimum());
    // Uses the handle's position and not the value, which lags behind during a drag when tracking
    // is off. In a range of 0 to 100, position 25 at a width of 120 puts the handle's centre at 5
    // + 0.25 * 110 = 32.5.
    const double fraction = static_cast<double>(sliderPosition() - minimum()) / span;
    const double x = groove.left() + fraction * groove.width();
    const QRectF handle(x - handleWidth / 2.0, 1, handleWidth, height() - 2);
    // Back to full opacity, or the groove would show through the handle of a disabled slider.
    painter.setOpacity(1.0);
    painter.setPen(QPen(palette().color(enabled ? QPalette::Dark : QPalette::Mid), 1));
    painter.setBrush(palette().color(enabled ? QPalette::Button : QPalette::Window));
    painter.drawRoundedRect(handle, 2, 2);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(handle.adjusted(1, 1, -1, -1), 2, 2);
    }
}

namespace {

// With a modifier other than the keypad's, a key does not count as moving the slider and starts no
// drag.
bool MovesASlider(const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

void VelQtGradientSlider::keyPressEvent(QKeyEvent* event) {
    // Held by the key from its first press (not while the pointer holds it).
    if (MovesASlider(*event) && !KeyHeld && !isSliderDown()) {
        // Pressing the slider emits sliderPressed. It is done before QSlider handles the key, so
        // that the first change of value already lies within the drag.
        KeyHeld = true;
        setSliderDown(true);
    }
    QSlider::keyPressEvent(event);
}

void VelQtGradientSlider::keyReleaseEvent(QKeyEvent* event) {
    // A held key's repeats come as releases and presses marked as repeats.
    if (MovesASlider(*event) && !event->isAutoRepeat())
        EndKeyDrag();
    QSlider::keyReleaseEvent(event);
}

void VelQtGradientSlider::focusOutEvent(QFocusEvent* event) {
    // The release of a held key goes to the widget that then has the focus, so without this the
    // slider would stay pressed.
    EndKeyDrag();
    QSlider::focusOutEvent(event);
}

void VelQtGradientSlider::EndKeyDrag() {
    if (!KeyHeld)
        return;
    // Reset before the slider is let go: sliderReleased may lead to a focus change, which would
    // come back here.
    KeyHeld = false;
    setSliderDown(false);
}

VelQtWheel::VelQtWheel(QWidget* parent) : QWidget(parent) {
    setFixedHeight(20);
    setMinimumWidth(120);
    setCursor(Qt::SizeHorCursor);
    setFocusPolicy(Qt::WheelFocus);
}

void VelQtWheel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, 2.5, -0.5, -2.5);
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    const QColor base = palette().color(isEnabled() ? QPalette::Button : QPalette::Window);
    shade.setColorAt(0, base.darker(130));
    shade.setColorAt(0.45, base.lighter(115));
    shade.setColorAt(1, base.darker(140));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(shade);
    painter.drawRoundedRect(body, 4, 4);
    // Ribs on a cylinder: closer together towards the edges; they move as the wheel turns.
    painter.setPen(QPen(palette().color(isEnabled() ? QPalette::Dark : QPalette::Mid), 1));
    const double radius = body.width() / 2.0;
    const double centre = body.center().x();
    const int ribs = 24;
    for (int rib = 0; rib < ribs; ++rib) {
        // Equal angles over half a circle. At a radius of 60 the ribs are 7.5 degrees apart, which
        // is about 0.5 pixels at the edge and 7.8 in the middle. After 8 pixels of Offset each rib
        // has reached the place of the next, so the pattern repeats without a jump.
        const double angle = (rib + (Offset % 8) / 8.0) * M_PI / ribs;
        const double x = centre - radius * std::cos(angle);
        // Leaves out the ribs that would fall on the rounded ends.
        if (x <= body.left() + 2 || x >= body.right() - 2)
            continue;
        painter.drawLine(QPointF(x, body.top() + 3), QPointF(x, body.bottom() - 3));
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(body.adjusted(1, 1, -1, -1), 3, 3);
    }
}

void VelQtWheel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    Dragging = true;
    // Steps are counted from this point, so OnTurn gets the total since the press and not the step
    // just made.
    PressX = qRound(event->position().x());
    LastSteps = 0;
}

void VelQtWheel::mouseMoveEvent(QMouseEvent* event) {
    if (!Dragging)
        return;
    const int dx = qRound(event->position().x()) - PressX;
    // The division rounds towards zero: if a step were 4 pixels, 7 to the right would be 1 step
    // and 3 to the left none.
    const int steps = dx / PixelsPerStep;
    Offset = dx;
    update();
    // Called only when the total changes. Dragging back reports smaller totals, down to 0 at the
    // starting point.
    if (steps != LastSteps) {
        LastSteps = steps;
        if (OnTurn)
            OnTurn(steps);
    }
}

void VelQtWheel::mouseReleaseEvent(QMouseEvent* event) {
    if (!Dragging || event->button() != Qt::LeftButton)
        return;
    // The drag ends even when no step was made, so OnRelease may come without an OnTurn before it.
    Dragging = false;
    if (OnRelease)
        OnRelease();
}

void VelQtWheel::wheelEvent(QWheelEvent* event) {
    // A sideways turn has its movement in x, which counts when y is 0.
    const int delta =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta == 0)
        return;
    Offset += delta > 0 ? PixelsPerStep : -PixelsPerStep;
    update();
    // One notch for each event, however large its delta. It is a change of its own, with no
    // OnRelease after it.
    if (OnNotch)
        OnNotch(delta > 0 ? 1 : -1);
    event->accept();
}

namespace {

// The steps a key turns the wheel by; 0 for a key that does not turn it.
int KeyStep(const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return 0;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        return 1;
    case Qt::Key_Down:
    case Qt::Key_Left:
        return -1;
    case Qt::Key_PageUp:
        return VelQtWheel::BigStep;
    case Qt::Key_PageDown:
        return -VelQtWheel::BigStep;
    default:
        return 0;
    }
}

} // namespace

void VelQtWheel::keyPressEvent(QKeyEvent* event) {
    const int steps = KeyStep(*event);
    // During a pointer drag the keys are passed on, because both kinds of turn report totals
    // through OnTurn and would overwrite each other.
    if (steps == 0 || Dragging) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A first press starts a turn; its repeats (and another key pressed meanwhile) go on with it.
    if (HeldKey == 0)
        KeySteps = 0;
    // Says that a turn is on and which key came last. The release of any turning key ends the
    // turn, even while another is held.
    HeldKey = event->key();
    // A running total as in a drag: Up, Up and Page Up report 1, 2 and 2 + BigStep.
    KeySteps += steps;
    Offset += steps > 0 ? PixelsPerStep : -PixelsPerStep;
    update();
    if (OnTurn)
        OnTurn(KeySteps);
}

void VelQtWheel::keyReleaseEvent(QKeyEvent* event) {
    if (KeyStep(*event) == 0) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // A held key's repeats come as releases and presses marked as repeats: the turn goes on.
    if (!event->isAutoRepeat())
        EndKeyTurn();
}

void VelQtWheel::focusOutEvent(QFocusEvent* event) {
    // The key's release will go to another widget, so the turn has to end here.
    EndKeyTurn();
    // Draws the wheel again, without its focus frame.
    QWidget::focusOutEvent(event);
}

void VelQtWheel::EndKeyTurn() {
    // A focus loss after the release finds no turn and does not call OnRelease a second time.
    if (HeldKey == 0)
        return;
    // Reset before the callback, which may move the focus and so come back here.
    HeldKey = 0;
    KeySteps = 0;
    if (OnRelease)
        OnRelease();
}

VelQtSwatch::VelQtSwatch(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(36, 22);
}

void VelQtSwatch::SetColor(const QColor& color) {
    if (color == Color)
        return;
    Color = color;
    update();
}

void VelQtSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A one pixel pen draws its right and bottom lines just outside the rectangle it is given, so
    // the rectangle is one smaller.
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(isEnabled() ? QPalette::Dark : QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(outer);
    // The colour itself is shown as held, also when the swatch is insensitive: the greyed frame
    // says that it cannot be changed.
    painter.fillRect(outer.adjusted(2, 2, -1, -1), Color);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outer.adjusted(1, 1, -1, -1));
    }
}

VelQtScrollArea::VelQtScrollArea(QWidget* parent) : QScrollArea(parent) {
    // The content takes the width of the viewport instead of keeping its own size.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

namespace {

// A frame drawn over a widget that shows the focus, letting the pointer through.
class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QWidget* over) : QWidget(over) {
        setObjectName(QStringLiteral("focusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // Hidden until ShowFocusMark has decided whether it is to be seen.
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
};

} // namespace

void VelQtScrollArea::focusInEvent(QFocusEvent* event) {
    QScrollArea::focusInEvent(event);
    ShowFocusMark();
}

void VelQtScrollArea::focusOutEvent(QFocusEvent* event) {
    QScrollArea::focusOutEvent(event);
    ShowFocusMark();
}

void VelQtScrollArea::ShowFocusMark() {
    // Qt sets this attribute on the window when the focus moves by keyboard, so a click into the
    // area shows no frame.
    const bool shown = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    // The frame is made when it is first needed and afterwards only shown or hidden.
    if (!shown && !FocusMark)
        return;
    if (!FocusMark)
        FocusMark = new FocusFrame(this);
    FocusMark->setGeometry(rect());
    // Content added since the last time may lie above the frame.
    FocusMark->raise();
    FocusMark->setVisible(shown);
}

QSize VelQtScrollArea::sizeHint() const {
    const int frame = 2 * frameWidth();
    QSize size = (widget() ? widget()->sizeHint() : QSize(200, 100)) + QSize(frame, frame);
    const QScreen* shown = screen();
    const int tallest = TallestOn(shown);
    const int widest = (shown ? shown->availableGeometry().width() : 1024) * 85 / 100;
    // On a screen with 1000 usable pixels of height the limit is 850. Content 1200 high is cut to
    // that and needs a vertical scroll bar, so its width is added to keep the content from being
    // squeezed.
    if (size.height() > tallest) {
        size.setHeight(tallest);
        size.rwidth() += verticalScrollBar()->sizeHint().width();
    }
    return size.boundedTo(QSize(widest, tallest));
}

int VelQtScrollArea::TallestOn(const QScreen* screen) {
    // Leaves 15 percent of the usable height free. Without a screen, 768 is assumed, which gives
    // 652.
    return (screen ? screen->availableGeometry().height() : 768) * 85 / 100;
}

QSize VelQtScrollArea::minimumSizeHint() const {
    // The width has room for the content and the scroll bar together, so the content is not cut
    // when the bar appears. The height may shrink, since the area scrolls.
    QSize size = QScrollArea::minimumSizeHint();
    if (widget())
        size.setWidth(std::max(size.width(), widget()->minimumSizeHint().width() +
                                                 2 * frameWidth() +
                                                 verticalScrollBar()->sizeHint().width()));
    return size;
}

void VelQtScrollArea::resizeEvent(QResizeEvent* event) {
    // No layout holds the focus frame, so it has to be given the new size by hand.
    QScrollArea::resizeEvent(event);
    if (FocusMark)
        FocusMark->setGeometry(rect());
    if (OnViewportResized)
        OnViewportResized();
}

namespace {

// Hands a wheel turn over a value widget without the focus to the scrolled area around it.
class WheelForScrolling : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A widget with the focus keeps its turns and changes its value as usual.
        if (widget->hasFocus())
            return false;
        // The turn is the panel's: the scrolled area around the widget takes it, as the turn of
        // its own viewport.
        QAbstractScrollArea* area = nullptr;
        // Walks up to the nearest scrolled area and stops there, so with nested areas the inner
        // one scrolls.
        for (QWidget* at = widget->parentWidget(); at && !area; at = at->parentWidget())
            area = qobject_cast<QAbstractScrollArea*>(at);
        auto* turn = static_cast<QWheelEvent*>(event);
        if (area) {
            const QPointF at = area->viewport()->mapFromGlobal(turn->globalPosition());
            // A new event is needed because the position is relative to the widget that receives
            // it; the rest is passed on as it was.
            QWheelEvent passed(at, turn->globalPosition(), turn->pixelDelta(), turn->angleDelta(),
                               turn->buttons(), turn->modifiers(), turn->phase(), turn->inverted(),
                               turn->source());
            QCoreApplication::sendEvent(area->viewport(), &passed);
        }
        // The turn stops here even when no scrolled area was found, so it does not change the
        // value.
        return true;
    }
};

bool IsValueWidget(const QWidget* widget) {
    // A scroll bar is how the panel scrolls, not a value.
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    // The wheel here is the widget drawn by VelQtWheel, not the one on the mouse: it takes turns
    // as a value too.
    return qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           dynamic_cast<const VelQtWheel*>(widget);
}

void Guard(QWidget* widget) {
    // One filter serves all guarded widgets. It keeps no state and is not deleted, so it outlives
    // them.
    static WheelForScrolling* const filter = new WheelForScrolling;
    // With this policy Qt gives the focus to a widget as it is turned over, and the filter would
    // then take it for one in use.
    if (widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
    // Installing a filter again moves it to the front; it stays one filter.
    widget->installEventFilter(filter);
}

} // namespace

// Widgets made later are not covered, so this has to be called again after adding some. Doing so
// for the same root is harmless.
void VelQtKeepWheelForScrolling(QWidget* root) {
    if (!root)
        return;
    if (IsValueWidget(root))
        Guard(root);
    for (QWidget* child : root->findChildren<QWidget*>())
        if (IsValueWidget(child))
            Guard(child);
}
