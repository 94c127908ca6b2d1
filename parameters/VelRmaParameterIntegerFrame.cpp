/*
 * Edits one 32-bit integer parameter with a combo, a slider or a spinner, chosen once in the
 * constructor by the widget text. Each branch creates its widget, subscribes the callback, sets
 * the range and then loads the current value. On a notification the callback turns the widget's
 * state into an integer and writes it to the parameter. For the combo, FirstEnumValue links both
 * directions: it is subtracted when loading and added when writing.
 */
#include "parameters/VelRmaParameterIntegerFrame.h"

#include "host/dialog/VelDlgCombo.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelRmaScalarSlider.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/model/VelIRmaParameter.h"
#include "module/VelRmaSubscribe.h"
#include "module/VelRmaTrace.h"

#include <cmath>
#include <vector>

VELRMA_IMPLEMENT_CLASS(VelRmaParameterIntegerFrame, TypeOfClass_Implementation,
                       VelRmaParameterFrame::MetaObject(), VelNullLateType)

namespace {

// Truncation toward zero inside the 32-bit range, the nearest bound outside it (and 0 for a
// value that is not a number).
std::int32_t ToInteger(double value) {
    // NaN must be caught first: both comparisons below are false for it, and converting it to an
    // integer is undefined.
    if (std::isnan(value))
        return 0;
    // The bounds are tested before the cast because a double outside the 32-bit range has no
    // defined conversion. So 2.9 becomes 2, -2.9 becomes -2 and 3e9 becomes 2147483647.
    if (value <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    if (value >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

// How many lines the combo gets for the range: (max - min) / step without 32-bit overflow, none
// when that is not positive, at most VelRmaIntegerComboMaxLines.
int ComboLineCount(std::int32_t min, std::int32_t max, std::int32_t step) {
    // The step must not be 0. The constructor starts from 1, and
    // VelRmaParameterIntegerDialog::GetRange gives no 0 when it succeeds. A range of 3 to 8 with
    // step 1 gives 5 lines, for the values 3 to 7.
    const std::int64_t count = (static_cast<std::int64_t>(max) - min) / step;
    if (count <= 0)
        return 0;
    // The cap also bounds the label vector and the number of label look-ups made for it.
    return count > VelRmaIntegerComboMaxLines ? VelRmaIntegerComboMaxLines
                                              : static_cast<int>(count);
}

} // namespace

VelRmaParameterIntegerFrame::VelRmaParameterIntegerFrame(VelIRmaParameter* parameter,
                                                         VelDialog* parent, const VelString& name,
                                                         std::uint64_t style)
    : VelRmaParameterFrame(parent, name, style), Parameter(parameter) {
    if (!Parameter)
        return;
    // Takes the frame's reference before the host calls below. On a normal return, the early ones
    // included, the reference stays with the frame for its destructor to release.
    const VelRmaParameterReference reference(Parameter);
    VelIRmaParameterDialog_var dialog(static_cast<VelBaseUnknown*>(Parameter));

    VelString widget;
    dialog->GetWidget(widget);
    widget.ToLower();

    // The result of GetRange is not tested in the branches, so these start values must form a
    // usable range by themselves. The spinner, built for any text other than the two named ones,
    // widens them first.
    std::int32_t min = 0, max = 100, step = 1;
    if (widget == "combo") {
        Combo = new VelDlgCombo(this, "integerCombo", 0x40000);
        if (!Combo)
            return;
        VelRmaSubscribe<&VelRmaParameterIntegerFrame::ParameterModifiedCB>(
            this, Combo, Combo->GetComboSelectNotification(), nullptr);
        dialog->GetRange(&min, &max, &step);
        const int count = ComboLineCount(min, max, step);
        FirstEnumValue = min;
        std::vector<VelUnicodeString> labels(static_cast<std::size_t>(count));
        // Line i carries the label of min + i. A failed label look-up is ignored and the line
        // still counts.
        for (int i = 0; i < count; ++i)
            dialog->GetEnumLabel(min + i, labels[static_cast<std::size_t>(i)]);
        Combo->SetLine(labels.data(), count, -1, 0x40);
        std::int32_t value = 0;
        if (SUCCEEDED(Parameter->GetValue(&value))) {
            // A value far outside the lines selects none (-1) rather than a wrapped line.
            const std::int64_t line = static_cast<std::int64_t>(value) - FirstEnumValue;
            Combo->SetSelect(line < INT32_MIN || line > INT32_MAX ? -1 : static_cast<int>(line), 0);
        }
    } else if (widget == "slider") {
        Slider = new VelRmaScalarSlider(this, "integerSlider", 120, 16, 0xa0000);
        if (!Slider)
            return;
        VelRmaSubscribe<&VelRmaParameterIntegerFrame::ParameterModifiedCB>(
            this, Slider, Slider->GetSliderModifyNotification(), nullptr);
        VelRmaSubscribe<&VelRmaParameterIntegerFrame::ParameterModifiedCB>(
            this, Slider, Slider->GetSliderDragNotification(), nullptr);
        dialog->GetRange(&min, &max, &step);
        Slider->SetMinMaxStep(min, max, step);
        Slider->SetSliderBackgroundGradient(1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 100);
        Slider->SetFormat("%d");
        Slider->SetVisibleTextWidth(6);
        std::int32_t value = 0;
        if (SUCCEEDED(Parameter->GetValue(&value)))
            Slider->SetValue(value, 0);
    } else {
        Spinner = new VelDlgSpinner(this, "integerSpinner", 0x60000);
        if (!Spinner)
            return;
        VelRmaSubscribe<&VelRmaParameterIntegerFrame::ParameterModifiedCB>(
            this, Spinner, Spinner->GetSpinnerModifyNotification(), nullptr);
        min = -100000;
        max = 100000;
        dialog->GetRange(&min, &max, &step);
        Spinner->SetMinMaxStep(min, max, step, 1);
        Spinner->SetFormat("%d");
        Spinner->SetVisibleTextWidth(6);
        std::int32_t value = 0;
        if (SUCCEEDED(Parameter->GetValue(&value)))
            Spinner->SetValue(value, 0);
    }
}

VelRmaParameterIntegerFrame::~VelRmaParameterIntegerFrame() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterIntegerFrame);
    // Pairs with the AddRef made by the constructor's VelRmaParameterReference.
    if (Parameter) {
        Parameter->Release();
        Parameter = nullptr;
    }
    Slider = nullptr;
    Spinner = nullptr;
    Combo = nullptr;
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterIntegerFrame);
}

void VelRmaParameterIntegerFrame::ParameterModifiedCB(VelCommand*, VelNotification*, void*) {
    VelRmaTracePrint("(VelRmaParameterIntegerFrame::ParameterModifiedCB)\n");
    if (!Parameter)
        return;
    std::int32_t value = 0;
    // The constructor creates one widget at most, so the order of these tests does not matter. The
    // combo's sum is formed in double, where two 32-bit integers add exactly, and ToInteger then
    // clamps it.
    if (Slider)
        value = ToInteger(Slider->GetValue());
    else if (Spinner)
        value = ToInteger(Spinner->GetValue());
    else if (Combo)
        value = ToInteger(static_cast<double>(Combo->GetSelect()) + FirstEnumValue);
    else
        return;
    Parameter->SetValue(&value);
}

void VelRmaParameterIntegerFrame::SetSensitivity(unsigned long state) {
    if (Slider)
        Slider->SetSensitivity(state);
    if (Spinner)
        Spinner->SetSensitivity(state);
    if (Combo)
        Combo->SetSensitivity(state);
    // The qualified call runs the base version, which sets the state of the frame itself, instead
    // of entering this override again.
    VelRmaParameterFrame::SetSensitivity(state);
}
