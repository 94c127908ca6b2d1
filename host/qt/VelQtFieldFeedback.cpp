/*
 * Puts the outcome of a typed input into words and shows them on the field, or takes them off
 * again. The After... functions touch no widget: they compare what was typed with what was kept
 * and answer an empty text when nothing needs saying, which Show takes as the order to clear. What
 * a mark needs is held on the field itself, as dynamic properties and a child frame, so it goes
 * when the field goes. The first Mark puts the field's own tooltip and description aside and Clear
 * gives them back, so a tooltip that changes in between has to come through SetToolTip.
 */
#include "host/qt/VelQtFieldFeedback.h"

#include <QEvent>
#include <QObject>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Being marked means this property is true: IsMarked does not look for the frame.
constexpr const char* Problem = "velFieldProblem";
constexpr const char* Message = "velFieldMessage";
// What the field had before it was marked, given back when the mark goes.
constexpr const char* PlainToolTip = "velFieldToolTip";
constexpr const char* PlainDescription = "velFieldDescription";
constexpr const char* FrameName = "velFieldMark";

// The red frame: a child drawn over the field that lets every event through and follows its
// size.
class MarkFrame : public QWidget {
public:
    explicit MarkFrame(QWidget* field) : QWidget(field) {
        setObjectName(QLatin1String(FrameName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // Only resizes and added children of the field matter here; destroying the frame takes the
        // filter off again.
        field->installEventFilter(this);
        setGeometry(field->rect());
        raise();
        show();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A child added later would lie above the frame, so the frame is raised again.
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (watched == parent() && event->type() == QEvent::ChildAdded)
            raise();
        // The field still has to handle the event itself.
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xd3, 0x2f, 0x2f), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the outline, so an inset of 1 keeps the whole stroke
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
};

// Looks among direct children only, so that a marked field nested inside `field` does not lend it
// its frame. The object name is what tells the frame from the other children.
MarkFrame* FrameOf(const QWidget* field) {
    return field->findChild<MarkFrame*>(QLatin1String(FrameName), Qt::FindDirectChildrenOnly);
}

// Style sheet rules that select on a dynamic property are looked at when a widget is polished, so
// a changed property shows only after this.
void Repolish(QWidget* field) {
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

QString Joined(const QString& message, const QString& tip) {
    return tip.isEmpty() ? message : message + QStringLiteral("\n\n") + tip;
}

// The part of a toolkit message after `marker`, or the whole message.
QString After(const std::string& message, const std::string& marker) {
    const std::size_t at = message.find(marker);
    // With the marker "refused: ", the message "x refused: too long" gives "too long".
    const std::string rest = at == std::string::npos ? message : message.substr(at + marker.size());
    return QString::fromStdString(rest);
}

// Allows for the rounding of a unit conversion, relative to the larger number: 1000 and
// 1000.0000005 are the same, while 0 and 1e-12 differ.
bool Same(double a, double b) {
    return a == b || std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

// A number with as few digits as it needs (six significant at most); whole numbers of up to
// fifteen digits written out.
QString Digits(double shown) {
    QString text = QString::number(shown, 'g', 6);
    // Six digits turn 1234567 into "1.23457e+06"; being whole, it is written again as "1234567". A
    // small 2.5e-07 is not whole and keeps its exponent.
    if (text.contains(QLatin1Char('e')) && std::fabs(shown) < 1e15 && shown == std::round(shown))
        text = QString::number(shown, 'f', 0);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString Quoted(const std::string& text) {
    return QObject::tr("\u201c%1\u201d").arg(QString::fromStdString(text).trimmed());
}

} // namespace

void VelQtFieldFeedback::Mark(QWidget* field, const QString& message) {
    if (!field || message.isEmpty())
        return;
    // Only the first mark saves the plain texts. On a field already marked the tooltip holds a
    // message, and saving that would make Clear bring it back.
    if (!IsMarked(field)) {
        field->setProperty(PlainToolTip, field->toolTip());
        field->setProperty(PlainDescription, field->accessibleDescription());
        field->setProperty(Problem, true);
        new MarkFrame(field);
        Repolish(field);
    }
    field->setProperty(Message, message);
    // Built from the saved tip and not from the current tooltip, so that messages replace each
    // other instead of piling up.
    field->setToolTip(Joined(message, field->property(PlainToolTip).toString()));
    field->setAccessibleDescription(message);
    if (field->isVisible())
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), message, field);
}

void VelQtFieldFeedback::Clear(QWidget* field) {
    if (!field || !IsMarked(field))
        return;
    delete FrameOf(field);
    // Read before the loop below removes the property it is kept in.
    const QString tip = field->property(PlainToolTip).toString();
    field->setToolTip(tip);
    field->setAccessibleDescription(field->property(PlainDescription).toString());
    // An invalid QVariant removes a dynamic property. This comes before Repolish, so that the
    // style sheet sees the field unmarked.
    for (const char* name : {Problem, Message, PlainToolTip, PlainDescription})
        field->setProperty(name, QVariant());
    Repolish(field);
    // A tip still on screen is taken for the message unless it reads as the field's own.
    if (QToolTip::isVisible() && QToolTip::text() != tip)
        QToolTip::hideText();
}

void VelQtFieldFeedback::Show(QWidget* field, const QString& message) {
    if (message.isEmpty())
        Clear(field);
    else
        Mark(field, message);
}

bool VelQtFieldFeedback::IsMarked(const QWidget* field) {
    return field && field->property(Problem).toBool();
}

QString VelQtFieldFeedback::MessageOf(const QWidget* field) {
    return IsMarked(field) ? field->property(Message).toString() : QString();
}

void VelQtFieldFeedback::SetToolTip(QWidget* field, const QString& tip) {
    if (!field)
        return;
    QString shown = tip;
    if (IsMarked(field)) {
        field->setProperty(PlainToolTip, tip);
        shown = Joined(MessageOf(field), tip);
    }
    // Setting a tooltip sends a change event, so an equal text is left alone.
    if (field->toolTip() != shown)
        field->setToolTip(shown);
}

QString VelQtFieldFeedback::ShortNumber(double value, VelDlgUnit unit) {
    const QString symbol = QString::fromUtf8(VelDlgUnitSymbol(unit));
    // The factor says how many of the unit make one base unit: with a factor of 100, a value of
    // 0.025 is shown as "2.5".
    const QString digits = Digits(value * VelDlgUnitFactor(unit));
    return symbol.isEmpty() ? digits : digits + QLatin1Char(' ') + symbol;
}

QString VelQtFieldFeedback::NumberRange(const VelDlgNumberField& field, VelDlgUnit unit) {
    // A field with its ends swapped still reads upwards: Min 90 and Max 0 give "from 0 to 90".
    const double low = std::min(field.Min, field.Max);
    const double high = std::max(field.Min, field.Max);
    // The unit is said once, after the upper end.
    return QObject::tr("a number from %1 to %2")
        .arg(Digits(low * VelDlgUnitFactor(unit)), ShortNumber(high, unit));
}

QString VelQtFieldFeedback::AfterInput(const VelUserInputResult& result) {
    if (result.IsDone())
        return {};
    if (result.IsFailed())
        return QObject::tr("The change could not be completed: %1")
            .arg(After(result.Message, "raised an error: "));
    // These tests depend on the toolkit's wording: a message reworded there falls through to the
    // general answer below.
    if (result.Message.find(" is insensitive") != std::string::npos ||
        result.Message.find(" is hidden") != std::string::npos)
        return QObject::tr("This field cannot be changed now: nothing was changed");
    return QObject::tr("Not taken: %1").arg(After(result.Message, "refused: "));
}

QString VelQtFieldFeedback::AfterNumber(const std::string& typed, const VelUserInputResult& result,
                                        const VelDlgNumberField& kept, VelDlgUnit unit) {
    double value = 0.0;
    std::string problem;
    // Reads the text again as the field would, to have the number that was meant beside the one
    // that was kept.
    const bool number = kept.ParseTypedText(typed, unit, value, problem);
    const QString range = NumberRange(kept, unit);
    if (result.IsRefused() && !number)
        return QObject::tr("%1 is not a number: must be %2").arg(Quoted(typed), range);
    if (!result.IsDone() || !number)
        return AfterInput(result);
    if (Same(value, kept.Value))
        return {};
    // With a range of 0 to 90 and a factor of 1, a typed 120 clamps to 90; if 90 was kept, the
    // range is the reason. A typed 50 clamps to itself, so a kept 45 goes on to the answer below.
    if (Same(kept.Clamp(value), kept.Value))
        return QObject::tr("Must be %1: kept %2").arg(range, ShortNumber(kept.Value, unit));
    // Within the range, and still not what was typed: whoever took it changed it.
    return QObject::tr("Kept %1 instead of %2")
        .arg(ShortNumber(kept.Value, unit), ShortNumber(value, unit));
}

QString VelQtFieldFeedback::AfterText(const std::string& typed, const VelUserInputResult& result,
                                      const std::string& kept) {
    if (!result.IsDone())
        return AfterInput(result);
    if (typed == kept)
        return {};
    return QObject::tr("Kept %1 instead of %2").arg(Quoted(kept), Quoted(typed));
}
