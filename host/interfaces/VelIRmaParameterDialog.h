// VelIRmaParameterDialog: what a shader parameter offers to whoever lays it out in a panel: a
// frame that edits its value, and the texts and hints that present it.
//
// Results are HRESULT values (S_OK, or a failure such as E_FAIL). Outputs are owned by the
// caller. The meaning of each operation belongs to its implementation; this declaration fixes
// the operations and their order.
#pragma once

#include "host/HostExport.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelHandle.h"
#include "host/objects/VelMetaClass.h"
#include "host/system/VelString.h"
#include "host/system/VelUnicodeString.h"

class VelDialog;
class VelDlgFrame;

extern VEL_HOST_API const IID IID_VelIRmaParameterDialog;

class VEL_HOST_API VelIRmaParameterDialog : public VelBaseUnknown {
public:
    /// Builds the frame that edits the parameter inside `parent` and stores it in `*frame`.
    virtual HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) = 0;
    virtual HRESULT GetLabel(VelUnicodeString& label) = 0;
    virtual HRESULT GetDescription(VelUnicodeString& description) = 0;
    virtual HRESULT GetGroup(VelUnicodeString& group) = 0;
    /// `value` points to a buffer of the parameter's value type.
    virtual HRESULT GetDefaultValue(void* value) = 0;
    /// Each output points to a buffer of the parameter's value type.
    virtual HRESULT GetRange(void* min, void* max, void* step) = 0;
    virtual HRESULT GetEnumLabel(const int& value, VelUnicodeString& label) = 0;
    virtual HRESULT GetWidget(VelString& widget) = 0;
    virtual HRESULT GetUnit(VelString& unit) = 0;

    static VelMetaClass* MetaObject();
    static const IID& ClassId() { return IID_VelIRmaParameterDialog; }
};

typedef VelHandle<VelIRmaParameterDialog> VelIRmaParameterDialog_var;
