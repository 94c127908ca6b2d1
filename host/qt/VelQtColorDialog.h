// VelQtColorDialog: a colour chooser that works in floats, and the number field of one colour
// component that the colour rows show beside their swatch.
//
// A colour is three floats (red, green, blue), kept exactly as given: components above 1 (a
// bright light, a multiplier) and below 0 stay as they are, and a component the person does not
// touch comes back bit for bit. The chooser shows the colour as an intensity and a colour of 0
// to 1 (the colour divided by its intensity): a hue strip and a saturation and value square
// pick the 0 to 1 part, the intensity scales it, and each component can be typed.
#pragma once

#include "host/dialog/VelRmaColorSlider.h"

#include <QColor>
#include <QDialog>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <memory>

/// The text a component is shown with: the shortest that reads back as the same float ("0.55",
/// "2.5", "1e-07"), or six significant digits when that one is longer than eight characters.
QString VelQtComponentText(float value);
/// Reads a typed component: a finite number that fits a float, with '.' as decimal point
/// whatever the locale, blanks around it allowed. False for anything else (text, NaN, "inf", a
/// magnitude too large).
bool VelQtReadComponent(const QString& text, float& value);

/// The intensity of a colour: its largest component when that is above 1, else 1.
float VelQtColorIntensity(const VelRmaColor& color);
/// The colour a swatch shows: divided by its intensity, each component kept within 0 to 1 (the
/// hue of a bright colour is kept; a swatch cannot be brighter than white).
QColor VelQtShownColor(const VelRmaColor& color);

/// Hue, saturation and value (each 0 to 1) of a colour of 0 to 1, and back, in double
/// precision. A grey has hue and saturation 0.
void VelQtToHsv(double red, double green, double blue, double& hue, double& saturation,
                double& value);
void VelQtFromHsv(double hue, double saturation, double value, double& red, double& green,
                  double& blue);

/// A field showing one number. The shown text is VelQtComponentText of the value; when editing
/// ends (Return, focus out) with a text other than the shown one, a text that reads as a number
/// calls `OnCommit` with it, and any other text is refused: the field shows its value again and
/// says why in its tooltip. A text left as shown commits nothing. Return on a changed text only
/// commits it (a dialog stays open); on the shown text it goes on to the window (its default
/// button).
class VelQtComponentField : public QLineEdit {
    Q_OBJECT
public:
    explicit VelQtComponentField(QWidget* parent);
    /// Shows `value` (not a commit).
    void SetValue(float value);
    float GetValue() const { return Value; }
    QString GetShown() const { return Shown; }
    /// True after a refused text until the next value is shown or committed.
    bool WasRefused() const { return Refused; }
    std::function<void(float)> OnCommit;
    /// What the tooltip says besides the value (its name, a hint).
    void SetHelp(const QString& help);
    /// Commits the text as typed, as when editing ends (nothing when it is the shown text).
    void Commit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowTip();

    float Value = 0.0f;
    QString Shown;
    QString Help;
    bool Refused = false;
};

/// The float colour chooser. Made with the colour to start from; OK accepts, Cancel or the close
/// box rejects. Its parts are named for tests and accessibility: "red", "green", "blue" and
/// "intensity" (VelQtComponentField), "hueStrip", "saturationValue" (the pickers), "swatch".
class VelQtColorDialog : public QDialog {
    Q_OBJECT
public:
    VelQtColorDialog(const VelRmaColor& color, QWidget* parent);
    ~VelQtColorDialog() override;

    /// The colour as the person left it: the starting colour, bit for bit, where nothing was
    /// changed.
    const VelRmaColor& GetColor() const { return Color; }
    /// Whether the colour differs from the starting one (bit for bit).
    bool IsChanged() const;
    /// Sets the colour as a person would by typing its three components.
    void SetColor(const VelRmaColor& color);

    /// Called on OK with the colour, only when it changed.
    std::function<void(const VelRmaColor&)> OnChosen;

    /// Takes what is still being typed in a field, then calls OnChosen (when the colour changed)
    /// and closes.
    void accept() override;

private:
    struct Parts;
    // Shows Color in every part; the pickers keep their hue and saturation where the colour has
    // none of its own (a grey, black).
    void ShowColor(bool keepHsv);
    void PickHsv(double hue, double saturation, double value);

    VelRmaColor Start;
    VelRmaColor Color;
    float Intensity = 1.0f;
    double Hue = 0, Saturation = 0, Value = 0;
    std::unique_ptr<Parts> P;
};
