/*
 * Links a string parameter to a text editor. The constructor takes a reference to the parameter,
 * builds the editor, subscribes the callback and loads the current text; later each modify
 * notification makes the callback write the editor's text back. The destructor releases the
 * reference.
 */
#include "parameters/VelRmaParameterStringFrame.h"

#include "host/dialog/VelDlgEditor.h"
#include "host/model/VelIRmaParameter.h"
#include "module/VelRmaSubscribe.h"
#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_CLASS(VelRmaParameterStringFrame, TypeOfClass_Implementation,
                       VelRmaParameterFrame::MetaObject(), VelNullLateType)

VelRmaParameterStringFrame::VelRmaParameterStringFrame(VelIRmaParameter* parameter,
                                                       VelDialog* parent, const VelString& name,
                                                       std::uint64_t style)
    : VelRmaParameterFrame(parent, name, style), Parameter(parameter) {
    if (!Parameter)
        return;
    // Balanced by the Release in the destructor. Taken before the widgets are made, so the early
    // returns below keep the count even.
    Parameter->AddRef();
    auto* inner = new VelDlgFrame(this, "frame", 0xc0000);
    if (!inner)
        return;
    Editor = new VelDlgEditor(inner, "stringEditor", 0);
    if (!Editor)
        return;
    VelRmaSubscribe<&VelRmaParameterStringFrame::ParameterModifiedCB>(
        this, Editor, Editor->GetEditModifyNotification(), nullptr);
    Editor->SetVisibleTextWidth(18);
    VelString value;
    // If the value cannot be read, no text is set, but the subscription stays in place.
    if (SUCCEEDED(Parameter->GetValue(&value)))
        Editor->SetText(VelUnicodeString(value.CastToCharPtr()), 0);
}

VelRmaParameterStringFrame::~VelRmaParameterStringFrame() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterStringFrame);
    if (Parameter) {
        Parameter->Release();
        Parameter = nullptr;
    }
    Editor = nullptr;
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterStringFrame);
}

void VelRmaParameterStringFrame::ParameterModifiedCB(VelCommand*, VelNotification*, void*) {
    VelRmaTracePrint("(VelRmaParameterStringFrame::ParameterModifiedCB)\n");
    if (!Parameter || !Editor)
        return;
    const VelUnicodeString text = Editor->GetText();
    const VelString value(text.CastToCharPtr());
    Parameter->SetValue(&value);
}

// Editor stays null in an empty frame, where the state goes to the base frame alone.
void VelRmaParameterStringFrame::SetSensitivity(unsigned long state) {
    if (Editor)
        Editor->SetSensitivity(state);
    VelRmaParameterFrame::SetSensitivity(state);
}
