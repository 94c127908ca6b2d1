/*
 * Links a texture parameter to an image selector, with the image name carried as a string. The
 * constructor references the parameter, creates the selector, subscribes the callback and shows
 * the current name. Each modify notification then sends the selector's name back to the parameter,
 * until the destructor releases it.
 */
#include "parameters/VelRmaParameterTextureFrame.h"

#include "host/dialog/VelRmaImageSelector.h"
#include "host/model/VelIRmaParameter.h"
#include "module/VelRmaSubscribe.h"
#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_CLASS(VelRmaParameterTextureFrame, TypeOfClass_Implementation,
                       VelRmaParameterFrame::MetaObject(), VelNullLateType)

VelRmaParameterTextureFrame::VelRmaParameterTextureFrame(VelIRmaParameter* parameter,
                                                         VelDialog* parent, const VelString& name,
                                                         std::uint64_t style)
    : VelRmaParameterFrame(parent, name, style), Parameter(parameter) {
    if (!Parameter)
        return;
    // Paired with the Release in the destructor, which runs for any non-null parameter, so it must
    // come before the early return below.
    Parameter->AddRef();
    const unsigned char flags = 0;
    ImageSelector = new VelRmaImageSelector(this, "textureSelector", flags, 0xc0000);
    if (!ImageSelector)
        return;
    VelRmaSubscribe<&VelRmaParameterTextureFrame::ParameterModifiedCB>(
        this, ImageSelector, ImageSelector->GetEditModifyNotification(), nullptr);
    ImageSelector->SetVisibleTextWidth(18);
    VelString value;
    if (SUCCEEDED(Parameter->GetValue(&value)))
        ImageSelector->SetImageName(VelUnicodeString(value.CastToCharPtr()), 0);
}

VelRmaParameterTextureFrame::~VelRmaParameterTextureFrame() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterTextureFrame);
    if (Parameter) {
        Parameter->Release();
        Parameter = nullptr;
    }
    ImageSelector = nullptr;
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterTextureFrame);
}

void VelRmaParameterTextureFrame::ParameterModifiedCB(VelCommand*, VelNotification*, void*) {
    VelRmaTracePrint("(VelRmaParameterTextureFrame::ParameterModifiedCB)\n");
    if (!Parameter || !ImageSelector)
        return;
    // The selector fills a Unicode string, while the parameter exchanges a VelString by address,
    // so the name is converted first.
    VelUnicodeString name;
    ImageSelector->GetImageName(name);
    const VelString value(name.CastToCharPtr());
    Parameter->SetValue(&value);
}

void VelRmaParameterTextureFrame::SetSensitivity(unsigned long state) {
    // An empty frame has no selector, and the state then goes to the base frame alone.
    if (ImageSelector)
        ImageSelector->SetSensitivity(state);
    VelRmaParameterFrame::SetSensitivity(state);
}
