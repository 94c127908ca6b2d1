/*
 * Lets the user pick a colour whose components may exceed 1, by typed numbers or by mouse and
 * arrow keys. The dialog keeps the colour itself beside an intensity factor and the pickers' hue,
 * saturation and value. Typed components set the colour and the rest is derived from it; the
 * pickers go the other way, through PickHsv. Both paths end in ShowColor, which pushes the state
 * into the widgets; the setters of fields and pickers do not call back, so a refresh cannot loop.
 */
#include "host/qt/VelQtColorDialog.h"

#include "host/qt/VelQtParts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

// Gives the shortest text that reads back as the same float, cut to 6 significant digits when
// longer than 8 characters: 0.8 stays "0.8", a third goes from "0.33333334" to "0.333333". A cut
// text no longer holds the exact value.
QString VelQtComponentText(float value) {
    char text[64];
    std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    if (written.ptr - text > 8)
        written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return QString::fromLatin1(text, static_cast<int>(written.ptr - text));
}

// Accepts a whole finite number and leaves `value` untouched otherwise. std::from_chars ignores
// the locale, so the point is the decimal mark and "0,5" fails because the comma is left unread.
bool VelQtReadComponent(const QString& text, float& value) {
    const std::string typed = text.trimmed().toStdString();
    const char* first = typed.c_str();
    const char* last = first + typed.size();
    if (first != last && *first == '+')
        ++first;
    // A sign must be followed by a digit or a point: "+-1" is no number.
    const char* digits =
        first != last && *first == '-' && first == typed.c_str() ? first + 1 : first;
    // Keeps out "inf" and "nan", which std::from_chars would read.
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
        return false;
    float read = 0.0f;
    const std::from_chars_result result = std::from_chars(first, last, read);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

// Does not go below 1, so dark colours are not brightened when divided by it: (2, 1, 0.5) gives 2,
// (0.2, 0.1, 0) gives 1.
float VelQtColorIntensity(const VelRmaColor& color) {
    const float largest = std::max({color.Red, color.Green, color.Blue});
    return largest > 1.0f ? largest : 1.0f;
}

// Scales the colour into what a screen can show while keeping its ratios: (2, 1, 0.5) becomes (1,
// 0.5, 0.25). Negative components turn into 0.
QColor VelQtShownColor(const VelRmaColor& color) {
    const double intensity = VelQtColorIntensity(color);
    auto unit = [intensity](float component) {
        return std::min(std::max(component / intensity, 0.0), 1.0);
    };
    return QColor::fromRgbF(static_cast<float>(unit(color.Red)),
                            static_cast<float>(unit(color.Green)),
                            static_cast<float>(unit(color.Blue)));
}

// Gives hue as a fraction of the circle. For (1, 0, 0.5) red is highest, giving -0.5 / 6, about
// -0.083, which wraps to 0.917. A grey returns hue 0, a placeholder that ShowColor ignores.
void VelQtToHsv(double red, double green, double blue, double& hue, double& saturation,
                double& value) {
    const double high = std::max({red, green, blue});
    const double low = std::min({red, green, blue});
    const double span = high - low;
    value = high;
    saturation = high > 0 ? span / high : 0.0;
    hue = 0.0;
    if (span <= 0)
        return;
    if (high == red)
        hue = (green - blue) / span;
    else if (high == green)
        hue = 2.0 + (blue - red) / span;
    else
        hue = 4.0 + (red - green) / span;
    hue /= 6.0;
    if (hue < 0)
        hue += 1.0;
}

void VelQtFromHsv(double hue, double saturation, double value, double& red, double& green,
                  double& blue) {
    // Six sectors; hue 1 wraps to 0 and so is red again, and negative hues count as 0. Hue 0.25 at
    // full saturation and value gives sector 1.5, so q is 0.5 and the colour (0.5, 1, 0).
    const double sector = std::fmod(std::max(hue, 0.0), 1.0) * 6.0;
    const int index = static_cast<int>(sector);
    const double within = sector - index;
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * within);
    const double t = value * (1.0 - saturation * (1.0 - within));
    switch (index) {
    case 0:
        red = value, green = t, blue = p;
        break;
    case 1:
        red = q, green = value, blue = p;
        break;
    case 2:
        red = p, green = value, blue = t;
        break;
    case 3:
        red = p, green = q, blue = value;
        break;
    case 4:
        red = t, green = p, blue = value;
        break;
    default:
        red = value, green = p, blue = q;
        break;
    }
}

// ---- the component field -------------------------------------------------------------------

VelQtComponentField::VelQtComponentField(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFontMetrics metrics(font());
    setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0.0000")) + 12);
    setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("0000.00000")) + 12);
    connect(this, &QLineEdit::editingFinished, this, [this] { Commit(); });
}

// Shows a value without calling OnCommit, which lets the owner call this from within OnCommit. It
// also clears the mark of a refused text.
void VelQtComponentField::SetValue(float value) {
    Value = value;
    Shown = VelQtComponentText(value);
    Refused = false;
    if (text() != Shown)
        setText(Shown);
    ShowTip();
}

void VelQtComponentField::SetHelp(const QString& help) {
    Help = help;
    ShowTip();
}

void VelQtComponentField::ShowTip() {
    char exact[64];
    const std::to_chars_result written = std::to_chars(exact, exact + sizeof exact, Value);
    QString tip = Help.isEmpty() ? QString() : Help + QLatin1Char('\n');
    tip += QString::fromLatin1(exact, static_cast<int>(written.ptr - exact));
    if (Refused)
        tip += QLatin1Char('\n') + tr("The text typed was not a number: the value was kept.");
    setToolTip(tip);
}

void VelQtComponentField::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with an edit pending commits it and goes no further, so the dialog's default button is
    // not pressed; once the text matches Shown, the next Enter passes on to it.
    if (enter && text().trimmed() != Shown) {
        Commit();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void VelQtComponentField::Commit() {
    const QString typed = text().trimmed();
    // Leaving a field unedited must not change the value: reading back "0.333333" would replace
    // the exact 0.33333334.
    if (typed == Shown)
        return;
    float read = 0.0f;
    if (!VelQtReadComponent(typed, read)) {
        setText(Shown);
        Refused = true;
        ShowTip();
        return;
    }
    Refused = false;
    // The owner shows what it kept (SetValue); the field itself stays as typed until then.
    if (OnCommit)
        OnCommit(read);
}

// ---- the pickers ---------------------------------------------------------------------------

namespace {

// A picker of one or two numbers of 0 to 1, by mouse or arrow keys; `OnPick(x, y)` with the
// position picked (y is 1 at the top).
class PickerArea : public QWidget {
public:
    PickerArea(QWidget* parent, bool twoWays) : QWidget(parent), TwoWays(twoWays) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::CrossCursor);
        if (TwoWays)
            setFixedSize(180, 180);
        else
            setFixedSize(22, 180);
    }
    std::function<void(double, double)> OnPick;
    // Moves the marker without calling OnPick, so the owner can follow its own state.
    void SetAt(double x, double y) {
        X = x;
        Y = y;
        update();
    }
    void SetHue(double hue) {
        Hue = hue;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = rect().adjusted(1, 1, -1, -1);
        if (TwoWays) {
            double red = 0, green = 0, blue = 0;
            VelQtFromHsv(Hue, 1.0, 1.0, red, green, blue);
            // White to the pure hue across, then transparent to black down: together a pixel is
            // value * (1 - saturation * (1 - hue component)), the same as VelQtFromHsv gives.
            QLinearGradient across(area.topLeft(), area.topRight());
            across.setColorAt(0, Qt::white);
            across.setColorAt(1,
                              QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                                               static_cast<float>(blue)));
            painter.fillRect(area, across);
            QLinearGradient down(area.topLeft(), area.bottomLeft());
            down.setColorAt(0, QColor(0, 0, 0, 0));
            down.setColorAt(1, Qt::black);
            painter.fillRect(area, down);
        } else {
            QLinearGradient down(area.topLeft(), area.bottomLeft());
            // Seven stops are enough, since between sixths of the circle a single component
            // changes, and linearly. The last hue sits just under 1 to stay in the final sector
            // instead of wrapping to 0.
            for (int i = 0; i <= 6; ++i) {
                double red = 0, green = 0, blue = 0;
                VelQtFromHsv(i / 6.0 - (i == 6 ? 1e-9 : 0.0), 1.0, 1.0, red, green, blue);
                down.setColorAt(i / 6.0,
                                QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                                                 static_cast<float>(blue)));
            }
            painter.fillRect(area, down);
        }
        painter.setPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Dark));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const QPoint at = Position();
        painter.setRenderHint(QPainter::Antialiasing);
        if (TwoWays) {
            painter.setPen(QPen(Y > 0.5 ? Qt::black : Qt::white, 1.5));
            painter.drawEllipse(at, 5, 5);
        } else {
            painter.setPen(QPen(Qt::black, 1.5));
            painter.drawRect(QRect(0, at.y() - 2, width() - 1, 4));
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        setFocus(Qt::MouseFocusReason);
        PickAt(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // A move event has no button of its own, so the held buttons are asked.
        if (event->buttons() & Qt::LeftButton)
            PickAt(event->position().toPoint());
    }
    // Steps by 0.01, or 0.1 with Shift. Up lowers y on the strip, whose y runs downwards, and Left
    // and Right leave it where it is.
    void keyPressEvent(QKeyEvent* event) override {
        const double step = event->modifiers() & Qt::ShiftModifier ? 0.1 : 0.01;
        double x = X, y = Y;
        switch (event->key()) {
        case Qt::Key_Left:
            x -= TwoWays ? step : 0;
            break;
        case Qt::Key_Right:
            x += TwoWays ? step : 0;
            break;
        case Qt::Key_Up:
            y += TwoWays ? step : -step;
            break;
        case Qt::Key_Down:
            y -= TwoWays ? step : -step;
            break;
        default:
            return QWidget::keyPressEvent(event);
        }
        Pick(std::min(std::max(x, 0.0), 1.0), std::min(std::max(y, 0.0), 1.0));
    }

private:
    // Two ways: x across, y up; the strip: y down (its hue).
    QPoint Position() const {
        // Must be the same rectangle as in PickAt, so that a click and its marker agree. For a
        // width of 180 it starts at 1 and spans 177, putting the marker on pixels 1 to 178, inside
        // the frame.
        const QRect area = rect().adjusted(1, 1, -2, -2);
        if (TwoWays)
            return {area.left() + qRound(X * area.width()),
                    area.top() + qRound((1.0 - Y) * area.height())};
        return {width() / 2, area.top() + qRound(Y * area.height())};
    }
    // Positions outside the area are clamped, so a drag past the edge stays at 0 or 1. On the
    // strip x is reported as 0.
    void PickAt(const QPoint& at) {
        const QRect area = rect().adjusted(1, 1, -2, -2);
        auto unit = [](double v) { return std::min(std::max(v, 0.0), 1.0); };
        const double across = unit(static_cast<double>(at.x() - area.left()) / area.width());
        const double down = unit(static_cast<double>(at.y() - area.top()) / area.height());
        Pick(TwoWays ? across : 0.0, TwoWays ? 1.0 - down : down);
    }
    void Pick(double x, double y) {
        // Without this a click on the current spot would recompute the colour from hue, saturation
        // and value and could alter its last digits.
        if (x == X && y == Y)
            return;
        X = x;
        Y = y;
        update();
        if (OnPick)
            OnPick(x, y);
    }

    bool TwoWays;
    double X = 0, Y = 0, Hue = 0;
};

// Compares bytes, not values: 0 and -0 count as different.
bool SameBits(const VelRmaColor& a, const VelRmaColor& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// ---- the dialog ----------------------------------------------------------------------------

struct VelQtColorDialog::Parts {
    VelQtComponentField* Red = nullptr;
    VelQtComponentField* Green = nullptr;
    VelQtComponentField* Blue = nullptr;
    VelQtComponentField* Intensity = nullptr;
    PickerArea* HueStrip = nullptr;
    PickerArea* SaturationValue = nullptr;
    VelQtSwatch* Before = nullptr;
    VelQtSwatch* Now = nullptr;
};

VelQtColorDialog::VelQtColorDialog(const VelRmaColor& color, QWidget* parent)
    : QDialog(parent), Start(color), Color(color), Intensity(VelQtColorIntensity(color)),
      P(new Parts) {
    setWindowTitle(tr("Choose a colour"));
    auto* column = new QVBoxLayout(this);
    auto* pickers = new QHBoxLayout;
    column->addLayout(pickers);

    P->SaturationValue = new PickerArea(this, true);
    P->SaturationValue->setObjectName(QStringLiteral("saturationValue"));
    P->SaturationValue->setToolTip(tr("Saturation (across) and value (up) of the colour"));
    P->SaturationValue->setAccessibleName(tr("Saturation and value"));
    P->HueStrip = new PickerArea(this, false);
    P->HueStrip->setObjectName(QStringLiteral("hueStrip"));
    P->HueStrip->setToolTip(tr("Hue"));
    P->HueStrip->setAccessibleName(tr("Hue"));
    pickers->addWidget(P->SaturationValue);
    pickers->addWidget(P->HueStrip);

    auto* side = new QVBoxLayout;
    pickers->addLayout(side);
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(0);
    P->Before = new VelQtSwatch(this);
    P->Before->setObjectName(QStringLiteral("startSwatch"));
    P->Before->setToolTip(tr("The colour before"));
    P->Before->setFocusPolicy(Qt::NoFocus);
    P->Before->setCursor(Qt::ArrowCursor);
    P->Now = new VelQtSwatch(this);
    P->Now->setObjectName(QStringLiteral("swatch"));
    P->Now->setToolTip(tr("The colour chosen"));
    P->Now->setFocusPolicy(Qt::NoFocus);
    P->Now->setCursor(Qt::ArrowCursor);
    swatches->addWidget(P->Before);
    swatches->addWidget(P->Now);
    side->addLayout(swatches);

    auto* fields = new QGridLayout;
    side->addLayout(fields);
    auto addField = [&](VelQtComponentField*& field, const char* name, const QString& label,
                        const QString& help, int row) {
        field = new VelQtComponentField(this);
        field->setObjectName(QLatin1String(name));
        field->SetHelp(help);
        auto* caption = new QLabel(label, this);
        caption->setBuddy(field);
        fields->addWidget(caption, row, 0);
        fields->addWidget(field, row, 1);
    };
    addField(P->Red, "red", tr("&Red"), tr("Red; values above 1 are kept"), 0);
    addField(P->Green, "green", tr("&Green"), tr("Green; values above 1 are kept"), 1);
    addField(P->Blue, "blue", tr("&Blue"), tr("Blue; values above 1 are kept"), 2);
    addField(P->Intensity, "intensity", tr("&Intensity"),
             tr("A factor on the colour of the pickers: 1 for a colour of 0 to 1, more for a "
                "brighter one; above 0"),
             3);
    side->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Makes the handler for one component. The inner lambda copies `part`, as this call has ended
    // by the time it runs. A component typed as 3 is kept, and raises the intensity to 3 when it
    // is the largest.
    auto component = [this](float VelRmaColor::*part) {
        return [this, part](float typed) {
            Color.*part = typed;
            Intensity = VelQtColorIntensity(Color);
            ShowColor(false);
        };
    };
    P->Red->OnCommit = component(&VelRmaColor::Red);
    P->Green->OnCommit = component(&VelRmaColor::Green);
    P->Blue->OnCommit = component(&VelRmaColor::Blue);
    P->Intensity->OnCommit = [this](float typed) {
        // Zero would leave nothing to divide by next time; showing the state again puts the old
        // number back in the field.
        if (!(typed > 0.0f)) {
            ShowColor(true);
            return;
        }
        // Scales by new over old, keeping the ratios: (2, 1, 0.5) at intensity 2, set to 4,
        // becomes (4, 2, 1). Hue, saturation and value stay valid, hence ShowColor(true).
        // Intensity may go below 1 here, unlike what VelQtColorIntensity gives.
        const double factor = static_cast<double>(typed) / Intensity;
        Color = {static_cast<float>(Color.Red * factor), static_cast<float>(Color.Green * factor),
                 static_cast<float>(Color.Blue * factor)};
        Intensity = typed;
        ShowColor(true);
    };
    P->SaturationValue->OnPick = [this](double saturation, double value) {
        PickHsv(Hue, saturation, value);
    };
    P->HueStrip->OnPick = [this](double, double hue) { PickHsv(hue, Saturation, Value); };

    P->Before->SetColor(VelQtShownColor(Start));
    ShowColor(false);
}

VelQtColorDialog::~VelQtColorDialog() = default;

bool VelQtColorDialog::IsChanged() const {
    return !SameBits(Start, Color);
}

// Leaves Start alone, so IsChanged still measures from the colour the dialog opened with.
void VelQtColorDialog::SetColor(const VelRmaColor& color) {
    Color = color;
    Intensity = VelQtColorIntensity(Color);
    ShowColor(false);
}

// Keeps Intensity and recomputes the colour: hue 0, saturation 1, value 0.5 at intensity 2 give
// (1, 0, 0). The picked numbers are stored as they are and not derived back, since black would
// lose hue and saturation.
void VelQtColorDialog::PickHsv(double hue, double saturation, double value) {
    Hue = hue;
    Saturation = saturation;
    Value = value;
    double red = 0, green = 0, blue = 0;
    VelQtFromHsv(hue, saturation, value, red, green, blue);
    Color = {static_cast<float>(red * Intensity), static_cast<float>(green * Intensity),
             static_cast<float>(blue * Intensity)};
    ShowColor(true);
}

// Brings the widgets in line with Color and Intensity, changing neither. `keepHsv` is true when
// hue, saturation and value already hold what was picked, or a mere scaling left them valid.
void VelQtColorDialog::ShowColor(bool keepHsv) {
    if (!keepHsv) {
        const QColor unit = VelQtShownColor(Color);
        double hue = 0, saturation = 0, value = 0;
        VelQtToHsv(unit.redF(), unit.greenF(), unit.blueF(), hue, saturation, value);
        // A grey has no hue and black no saturation: the pickers keep theirs.
        if (value > 0 && saturation > 0)
            Hue = hue;
        if (value > 0)
            Saturation = saturation;
        Value = value;
    }
    P->Red->SetValue(Color.Red);
    P->Green->SetValue(Color.Green);
    P->Blue->SetValue(Color.Blue);
    P->Intensity->SetValue(Intensity);
    P->HueStrip->SetAt(0.0, Hue);
    P->SaturationValue->SetHue(Hue);
    P->SaturationValue->SetAt(Saturation, Value);
    P->Now->SetColor(VelQtShownColor(Color));
}

// Commit returns at once for a field whose text is unchanged; a refused text falls back to the old
// value and the dialog still closes. OnChosen runs before the closing, and not at all when the
// colour's bits equal the start's. Cancel goes through reject and does not reach it.
void VelQtColorDialog::accept() {
    // What is still being typed counts, as when the focus had left the field.
    for (VelQtComponentField* field : {P->Red, P->Green, P->Blue, P->Intensity})
        field->Commit();
    if (IsChanged() && OnChosen)
        OnChosen(Color);
    QDialog::accept();
}
