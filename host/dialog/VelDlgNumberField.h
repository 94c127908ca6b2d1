// VelDlgNumberField: the number and its text field that spinners, sliders and wheels share: the
// value, the range and step, the printf format and width of the text, and the conversion between
// the value and the text a person sees and types.
//
// The value is held in the base unit of its quantity (see VelDlgUnit) and shown converted into
// the display unit. Values set by a program are kept as given, also outside the range; what a
// person types, spins or drags is kept within the range (Clamp) and not snapped to the step.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgUnit.h"
#include "host/system/VelString.h"

#include <string>

class VelDlgProperties;

class VEL_HOST_API VelDlgNumberField {
public:
    /// A field holding 0 with the given range and step and the format "%g".
    VelDlgNumberField(double min, double max, double step);

    /// `value` kept within [Min, Max]; a range given the wrong way round (Min above Max) clamps
    /// as if it were swapped. NaN stays NaN.
    double Clamp(double value) const;

    /// The text of the field: the value converted to `unit`, written with Format, followed by a
    /// blank and the unit's symbol when it has one ("2.50 cm").
    std::string GetDisplayedText(VelDlgUnit unit) const;

    /// Reads what a person types in the display unit: a number (decimal point '.', whatever the
    /// process locale), optionally followed by the symbol of `unit` (letter case ignored).
    /// On success stores the value in the base unit and returns true; otherwise returns false and
    /// says why in `problem`.
    bool ParseTypedText(const std::string& text, VelDlgUnit unit, double& value,
                        std::string& problem) const;

    /// `value` written with the printf `format`, which must hold exactly one conversion among
    /// d i o u x X (the value truncated toward zero) and e E f F g G a A, with flags, width and
    /// precision but no '*' or length modifier; "%%" is allowed. Any other format writes the
    /// value as "%g" does. The decimal point is '.', whatever the process locale.
    static std::string FormatNumber(const VelString& format, double value);

    /// Adds value, min, max, step, format, visibleTextWidth and text (the displayed text).
    void Describe(VelDlgProperties& properties, VelDlgUnit unit) const;

    double Value = 0.0;
    double Min;
    double Max;
    double Step;
    VelString Format{"%g"};
    int VisibleTextWidth = 0;
};
