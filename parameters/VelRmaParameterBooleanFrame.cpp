/*
 * Keeps one check button and one boolean parameter in step. The constructor takes a reference on
 * the parameter, subscribes the callback and loads the current value. After that each modify
 * notification sends the button's state to the parameter, until the destructor gives the reference
 * back. A frame built without a parameter has no button either, so pointers are tested before use.
 */
#include "parameters/VelRmaParameterBooleanFrame.h"

#include "host/dialog/VelDlgCheckButton.h"
#include "host/model/VelIRmaParameter.h"
#include "module/VelRmaSubscribe.h"
#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_CLASS(VelRmaParameterBooleanFrame, TypeOfClass_Implementation,
                       VelRmaParameterFrame::MetaObject(), VelNullLateType)

VelRmaParameterBooleanFrame::VelRmaParameterBooleanFrame(VelIRmaParameter* parameter,
                                                         VelDialog* parent, const VelString& name,
                                                         std::uint64_t style)
    : VelRmaParameterFrame(parent, name, style), Parameter(parameter) {
    if (!Parameter)
        return;
    Parameter->AddRef();
    CheckButton = new VelDlgCheckButton(this, "booleanCheck", 0);
    if (!CheckButton)
        return;
    // The caller shows the parameter's label; the button has none.
    CheckButton->SetTitle(VelUnicodeString(""));
    VelRmaSubscribe<&VelRmaParameterBooleanFrame::ParameterModifiedCB>(
        this, CheckButton, CheckButton->GetChkBModifyNotification(), nullptr);
    // GetValue and SetValue take an untyped address, so the boolean travels as one byte both here
    // and in ParameterModifiedCB. A failed read leaves the button in the state it was created
    // with.
    unsigned char value = 0;
    if (SUCCEEDED(Parameter->GetValue(&value)))
        CheckButton->SetState(value ? VelDlgChecked : VelDlgUnchecked, 0);
}

VelRmaParameterBooleanFrame::~VelRmaParameterBooleanFrame() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterBooleanFrame);
    // Balances the constructor's AddRef; the test covers a frame built with a null parameter.
    if (Parameter) {
        Parameter->Release();
        Parameter = nullptr;
    }
    CheckButton = nullptr;
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterBooleanFrame);
}

void VelRmaParameterBooleanFrame::ParameterModifiedCB(VelCommand*, VelNotification*, void*) {
    VelRmaTracePrint("(VelRmaParameterBooleanFrame::ParameterModifiedCB)\n");
    if (!Parameter || !CheckButton)
        return;
    const unsigned char value = CheckButton->GetState() == VelDlgChecked ? 1 : 0;
    Parameter->SetValue(&value);
}

void VelRmaParameterBooleanFrame::SetSensitivity(unsigned long state) {
    if (CheckButton)
        CheckButton->SetSensitivity(state);
    VelRmaParameterFrame::SetSensitivity(state);
}
