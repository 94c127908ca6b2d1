#include "parameters/VelRmaParameterDialog.h"

#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_CLASS(VelRmaParameterDialog, TypeOfClass_Implementation,
                       VelBaseUnknown::MetaObject(), VelNullLateType)

VelRmaParameterDialog::VelRmaParameterDialog() {
    VelRmaResetTrace();
}

VelRmaParameterDialog::~VelRmaParameterDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterDialog);
}

// The metadata look-ups arrive with the rendering-material model; until then every look-up
// reports a missing entry.
HRESULT VelRmaParameterDialog::GetLabel(VelUnicodeString&) {
    return E_FAIL;
}
HRESULT VelRmaParameterDialog::GetDescription(VelUnicodeString&) {
    return E_FAIL;
}
HRESULT VelRmaParameterDialog::GetGroup(VelUnicodeString&) {
    return E_FAIL;
}
HRESULT VelRmaParameterDialog::GetDefaultString(VelString&) {
    return E_FAIL;
}
HRESULT VelRmaParameterDialog::GetDefaultValue(void*) {
    return E_FAIL;
}
HRESULT VelRmaParameterDialog::GetRangeStrings(VelString&, VelString&, VelString&) {
    return E_FAIL;
}
HRESULT VelRmaParameterDialog::GetRange(void*, void*, void*) {
    return E_FAIL;
}
HRESULT VelRmaParameterDialog::GetEnumLabel(const int&, VelUnicodeString&) {
    return E_FAIL;
}
HRESULT VelRmaParameterDialog::GetWidget(VelString&) {
    return E_FAIL;
}
HRESULT VelRmaParameterDialog::GetUnit(VelString&) {
    return E_FAIL;
}
HRESULT VelRmaParameterDialog::ApplyUnitFactor(float&) {
    return S_OK;
}
