/*
 * Ties a colour slider to a parameter of four floats, of which the slider handles three. The
 * constructor takes a reference on the parameter and loads red, green and blue into the slider.
 * Later notifications all run one callback, which reads the parameter, replaces those three and
 * writes all four back.
 */
#include "parameters/VelRmaParameterColorFrame.h"

#include "host/dialog/VelRmaColorSlider.h"
#include "host/model/VelIRmaParameter.h"
#include "module/VelRmaSubscribe.h"
#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_CLASS(VelRmaParameterColorFrame, TypeOfClass_Implementation,
                       VelRmaParameterFrame::MetaObject(), VelNullLateType)

VelRmaParameterColorFrame::VelRmaParameterColorFrame(VelIRmaParameter* parameter, VelDialog* parent,
                                                     const VelString& name, std::uint64_t style)
    : VelRmaParameterFrame(parent, name, style), Parameter(parameter) {
    if (!Parameter)
        return;
    Parameter->AddRef();
    ColorSlider = new VelRmaColorSlider(this, "colorSlider", 120, 16, 0x10c0000);
    if (!ColorSlider)
        return;
    VelRmaSubscribe<&VelRmaParameterColorFrame::ParameterModifiedCB>(
        this, ColorSlider, ColorSlider->GetSliderModifyNotification(), nullptr);
    // Drags are subscribed as well as modifies, so the parameter follows the slider while it is
    // still being moved.
    VelRmaSubscribe<&VelRmaParameterColorFrame::ParameterModifiedCB>(
        this, ColorSlider, ColorSlider->GetSliderDragNotification(), nullptr);
    ColorSlider->SetVisibleTextWidth(6);
    float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (SUCCEEDED(Parameter->GetValue(color)))
        ColorSlider->SetCurrentColor(color[0], color[1], color[2], 0);
}

VelRmaParameterColorFrame::~VelRmaParameterColorFrame() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterColorFrame);
    if (Parameter) {
        Parameter->Release();
        Parameter = nullptr;
    }
    ColorSlider = nullptr;
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterColorFrame);
}

void VelRmaParameterColorFrame::ParameterModifiedCB(VelCommand*, VelNotification*, void*) {
    VelRmaTracePrint("(VelRmaParameterColorFrame::ParameterModifiedCB)\n");
    if (!Parameter || !ColorSlider)
        return;
    // The slider shows no alpha: the parameter's own is written back with the new colour.
    float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // This read must come before GetCurrentColor, which then replaces all but alpha: a parameter
    // at (1, 0, 0, 0.5) with the slider on green is written as (0, 1, 0, 0.5). After a failed read
    // alpha is set again, in case the array was partly written.
    if (FAILED(Parameter->GetValue(color)))
        color[3] = 1.0f;
    ColorSlider->GetCurrentColor(color[0], color[1], color[2]);
    Parameter->SetValue(color);
}

void VelRmaParameterColorFrame::SetSensitivity(unsigned long state) {
    if (ColorSlider)
        ColorSlider->SetSensitivity(state);
    VelRmaParameterFrame::SetSensitivity(state);
}
