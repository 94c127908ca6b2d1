/*
 * Builds one widget for a scalar parameter and keeps the two in step. The constructor picks the
 * widget, subscribes the callback to its notifications and lets SetUp load unit, range and value,
 * scaled from model to widget. On an edit the callback goes the other way, using the unit stored
 * in the widget to decide on the scaling. The table's length factor and the callback's multiplier
 * must therefore stay inverse to each other.
 */
#include "parameters/VelRmaParameterScalarFrame.h"

#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelRmaScalarSlider.h"
#include "host/dialog/VelRmaScalarWheel.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/model/VelIRmaParameter.h"
#include "module/VelRmaSubscribe.h"
#include "module/VelRmaTrace.h"

#include <type_traits>

VELRMA_IMPLEMENT_CLASS(VelRmaParameterScalarFrame, TypeOfClass_Implementation,
                       VelRmaParameterFrame::MetaObject(), VelNullLateType)

namespace {

struct DisplayUnit {
    const char* Unit;
    VelDlgUnit Code;
    // All length units share 0.001, so a model value of 2500 becomes 2.5 for "cm" as for "km";
    // only the unit code differs.
    float Factor; // model to widget
};

// Compared in this order with the lower-cased ".Unit" text. Lengths arrive in millimetres and
// are shown from metres; angles arrive in radians.
const DisplayUnit DisplayUnits[] = {
    {"mm", VelDlgUnit_Millimeter, 0.001f}, {"m", VelDlgUnit_Meter, 0.001f},
    {"cm", VelDlgUnit_Centimeter, 0.001f}, {"km", VelDlgUnit_Kilometer, 0.001f},
    {"deg", VelDlgUnit_Degree, 1.0f},
};

// Must accept each length code of DisplayUnits: one left out would be written back by
// ParameterModifiedCB without the factor 1000, a thousand times too small.
bool IsLength(VelDlgUnit unit) {
    return unit == VelDlgUnit_Meter || unit == VelDlgUnit_Millimeter ||
           unit == VelDlgUnit_Centimeter || unit == VelDlgUnit_Kilometer;
}

// The set-up every scalar widget gets after its notifications: unit, range, format, value.
template <class Widget>
void SetUp(Widget* widget, VelIRmaParameter* parameter, VelIRmaParameterDialog* dialog, float min,
           float max, float step) {
    // Stays 1 when there is no unit or the table does not know it, and the widget then gets no
    // unit code here.
    float factor = 1.0f;
    VelString unit;
    if (SUCCEEDED(dialog->GetUnit(unit))) {
        unit.ToLower();
        for (const DisplayUnit& entry : DisplayUnits) {
            if (unit == entry.Unit) {
                widget->SetUnit(entry.Code);
                factor = entry.Factor;
                break;
            }
        }
    }
    // The result is ignored because the caller's presets stand in when the call leaves them
    // untouched. They are scaled like a real range, so a slider's 0 to 1 preset becomes 0 to 0.001
    // for a length.
    dialog->GetRange(&min, &max, &step);
    min *= factor;
    max *= factor;
    step *= factor;
    if constexpr (std::is_same<Widget, VelDlgSpinner>::value)
        widget->SetMinMaxStep(min, max, step, 0);
    else
        widget->SetMinMaxStep(min, max, step);
    if constexpr (std::is_same<Widget, VelRmaScalarSlider>::value)
        widget->SetSliderBackgroundGradient(1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 100);
    widget->SetFormat("%.2f");
    widget->SetVisibleTextWidth(6);
    float value = 0.0f;
    if (SUCCEEDED(parameter->GetValue(&value)))
        widget->SetValue(value * factor, 0);
}

} // namespace

VelRmaParameterScalarFrame::VelRmaParameterScalarFrame(VelIRmaParameter* parameter,
                                                       VelDialog* parent, const VelString& name,
                                                       std::uint64_t style)
    : VelRmaParameterFrame(parent, name, style), Parameter(parameter) {
    if (!Parameter)
        return;
    const VelRmaParameterReference reference(Parameter);
    VelIRmaParameterDialog_var dialog(Parameter);

    VelString widget;
    dialog->GetWidget(widget);
    widget.ToLower();

    if (widget == "slider") {
        Slider = new VelRmaScalarSlider(this, "scalarSlider", 120, 16, 0xa0000);
        if (!Slider)
            return;
        // Modify and drag both reach the callback, so the parameter also follows the slider while
        // it is dragged.
        VelRmaSubscribe<&VelRmaParameterScalarFrame::ParameterModifiedCB>(
            this, Slider, Slider->GetSliderModifyNotification(), nullptr);
        VelRmaSubscribe<&VelRmaParameterScalarFrame::ParameterModifiedCB>(
            this, Slider, Slider->GetSliderDragNotification(), nullptr);
        SetUp(Slider, Parameter, dialog, 0.0f, 1.0f, 0.01f);
    } else if (widget == "wheel") {
        Wheel = new VelRmaScalarWheel(this, "scalarWheel", 120, 16, 0x8a0000);
        if (!Wheel)
            return;
        VelRmaSubscribe<&VelRmaParameterScalarFrame::ParameterModifiedCB>(
            this, Wheel, Wheel->GetSliderModifyNotification(), nullptr);
        VelRmaSubscribe<&VelRmaParameterScalarFrame::ParameterModifiedCB>(
            this, Wheel, Wheel->GetSliderDragNotification(), nullptr);
        SetUp(Wheel, Parameter, dialog, -1e6f, 1e6f, 1.0f);
    } else {
        Spinner = new VelDlgSpinner(this, "scalarSpinner", 0x60000);
        if (!Spinner)
            return;
        VelRmaSubscribe<&VelRmaParameterScalarFrame::ParameterModifiedCB>(
            this, Spinner, Spinner->GetSpinnerModifyNotification(), nullptr);
        SetUp(Spinner, Parameter, dialog, -1e6f, 1e6f, 1.0f);
    }
}

VelRmaParameterScalarFrame::~VelRmaParameterScalarFrame() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterScalarFrame);
    if (Parameter) {
        Parameter->Release();
        Parameter = nullptr;
    }
    // Each widget was constructed with this frame as its parent; the pointers are only cleared
    // here, not deleted.
    Slider = nullptr;
    Wheel = nullptr;
    Spinner = nullptr;
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterScalarFrame);
}

void VelRmaParameterScalarFrame::ParameterModifiedCB(VelCommand*, VelNotification*, void*) {
    VelRmaTracePrint("(VelRmaParameterScalarFrame::ParameterModifiedCB)\n");
    if (!Parameter)
        return;
    float value = 0.0f;
    VelDlgUnit unit = VelDlgUnit_None;
    // The constructor sets at most one of the three pointers, so the order of these tests does not
    // matter; with none set, nothing is written.
    if (Slider) {
        value = static_cast<float>(Slider->GetValue());
        unit = Slider->GetUnit();
    } else if (Wheel) {
        value = static_cast<float>(Wheel->GetValue());
        unit = Wheel->GetUnit();
    } else if (Spinner) {
        value = static_cast<float>(Spinner->GetValue());
        // The qualified name calls VelDlgControl's own GetUnit, even if the spinner has another.
        unit = Spinner->VelDlgControl::GetUnit();
    } else {
        return;
    }
    // Undoes the 0.001 from SetUp: 2.5 in the widget is written as 2500. Angles and plain numbers
    // pass unchanged.
    if (IsLength(unit))
        value *= 1000.0f;
    Parameter->SetValue(&value);
}

void VelRmaParameterScalarFrame::SetSensitivity(unsigned long state) {
    if (Slider)
        Slider->SetSensitivity(state);
    if (Wheel)
        Wheel->SetSensitivity(state);
    if (Spinner)
        Spinner->SetSensitivity(state);
    VelRmaParameterFrame::SetSensitivity(state);
}
