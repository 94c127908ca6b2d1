/*
 * Shows one vector parameter as a row of number fields. The constructor reads the range and the
 * value once and fills the spinners; from then on data flows the other way, each spinner change
 * gathering all fields and writing the parameter. A null spinner pointer marks a component without
 * a field, so every loop over the three tests for null.
 */
#include "parameters/VelRmaParameterVectorFrame.h"

#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/model/VelIRmaParameter.h"
#include "module/VelRmaSubscribe.h"
#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_CLASS(VelRmaParameterVectorFrame, TypeOfClass_Implementation,
                       VelRmaParameterFrame::MetaObject(), VelNullLateType)

VelRmaParameterVectorFrame::VelRmaParameterVectorFrame(VelIRmaParameter* parameter,
                                                       VelDialog* parent, const VelString& name,
                                                       std::uint64_t style)
    : VelRmaParameterFrame(parent, name, style | 0x1), Parameter(parameter) {
    if (!Parameter)
        return;
    const VelRmaParameterReference reference(Parameter);
    VelIRmaParameterDialog_var dialog(Parameter);

    VelString widget;
    dialog->GetWidget(widget);
    widget.ToLower();

    // The result of GetRange is not checked, so these values are what the spinners get for
    // anything it leaves unwritten.
    float min = -100000.0f, max = 100000.0f, step = 1.0f;
    dialog->GetRange(&min, &max, &step);

    // Each pair takes two grid columns: the labels stand in 0, 2 and 4, the spinners in 1, 3 and
    // 5.
    XSpinner = AddComponent("xLabel", "X", "xSpinner", 0, min, max, step);
    YSpinner = AddComponent("yLabel", " Y", "ySpinner", 2, min, max, step);
    if (widget != "vector2d")
        ZSpinner = AddComponent("zLabel", " Z", "zSpinner", 4, min, max, step);

    // Three elements even in the 2-D form, as GetValue is given no length. If it fails, no spinner
    // is set here.
    float value[3] = {0.0f, 0.0f, 0.0f};
    if (SUCCEEDED(Parameter->GetValue(value))) {
        VelDlgSpinner* spinners[3] = {XSpinner, YSpinner, ZSpinner};
        for (int i = 0; i < 3; ++i)
            if (spinners[i])
                spinners[i]->SetValue(value[i], 0);
    }
}

VelDlgSpinner* VelRmaParameterVectorFrame::AddComponent(const char* label, const char* title,
                                                        const char* spinner, int column, float min,
                                                        float max, float step) {
    if (auto* text = new VelDlgLabel(this, label, 0)) {
        text->SetTitle(VelUnicodeString(title));
        text->SetGridConstraints(0, column, 1, 1, 0x5A);
    }
    auto* field = new VelDlgSpinner(this, spinner, 0x60000);
    if (!field)
        return nullptr;
    field->SetMinMaxStep(min, max, step, 0);
    field->SetFormat("%.4f");
    field->SetVisibleTextWidth(4);
    field->SetGridConstraints(0, column + 1, 1, 1, 0x5A);
    // All the spinners share one callback, which therefore rereads every field instead of asking
    // which one changed.
    VelRmaSubscribe<&VelRmaParameterVectorFrame::ParameterModifiedCB>(
        this, field, field->GetSpinnerModifyNotification(), nullptr);
    return field;
}

VelRmaParameterVectorFrame::~VelRmaParameterVectorFrame() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterVectorFrame);
    if (Parameter) {
        Parameter->Release();
        Parameter = nullptr;
    }
    // The spinners were created with this frame as parent; they are only forgotten here, not
    // deleted.
    XSpinner = nullptr;
    YSpinner = nullptr;
    ZSpinner = nullptr;
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterVectorFrame);
}

void VelRmaParameterVectorFrame::ParameterModifiedCB(VelCommand*, VelNotification*, void*) {
    VelRmaTracePrint("(VelRmaParameterVectorFrame::ParameterModifiedCB)\n");
    if (!Parameter)
        return;
    // A component without spinner keeps its zero: fields 1.5 and 2 in the 2-D form write {1.5, 2,
    // 0}.
    float value[3] = {0.0f, 0.0f, 0.0f};
    const VelDlgSpinner* spinners[3] = {XSpinner, YSpinner, ZSpinner};
    for (int i = 0; i < 3; ++i)
        if (spinners[i])
            value[i] = static_cast<float>(spinners[i]->GetValue());
    Parameter->SetValue(value);
}

void VelRmaParameterVectorFrame::SetSensitivity(unsigned long state) {
    for (VelDlgSpinner* spinner : {XSpinner, YSpinner, ZSpinner})
        if (spinner)
            spinner->SetSensitivity(state);
    VelRmaParameterFrame::SetSensitivity(state);
}
