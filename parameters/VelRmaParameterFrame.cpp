/*
 * Gives the typed frames a common base, and a guard that undoes a constructor's AddRef when an
 * exception cuts the constructor short.
 */
#include "parameters/VelRmaParameterFrame.h"

#include "host/model/VelIRmaParameter.h"
#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_CLASS(VelRmaParameterFrame, TypeOfClass_Implementation, VelDlgFrame::MetaObject(),
                       VelNullLateType)

VelRmaParameterFrame::VelRmaParameterFrame(VelDialog* parent, const VelString& name,
                                           std::uint64_t style)
    : VelDlgFrame(parent, name, style) {
    VelRmaResetTrace();
}

VelRmaParameterFrame::~VelRmaParameterFrame() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterFrame);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterFrame);
}

void VelRmaParameterFrame::SetSensitivity(unsigned long state) {
    VelDialog::SetSensitivity(state);
}

// The parameter must not be null. Its pointer is held by reference so that the destructor can
// clear the frame's own member.
VelRmaParameterReference::VelRmaParameterReference(VelIRmaParameter*& parameter)
    : Parameter(parameter), ErrorsBefore(std::uncaught_exceptions()) {
    Parameter->AddRef();
}

VelRmaParameterReference::~VelRmaParameterReference() {
    // Counts are compared because a frame may be built while another error is already unwinding: 1
    // before and 1 now is a normal exit that keeps the reference, 2 now is a failure.
    if (std::uncaught_exceptions() > ErrorsBefore && Parameter) {
        Parameter->Release();
        Parameter = nullptr;
    }
}
