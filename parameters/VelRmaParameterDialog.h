// VelRmaParameterDialog: the common base of the eight parameter dialog extensions. It reads a
// parameter's presentation metadata (label, description, group, default, range, widget, unit,
// enumeration labels) from the catalogs of the shader that owns the parameter, and converts
// values by the unit's factor. The typed classes add CreateFrame, the typed default value and,
// for numbers, the typed range.
#pragma once

#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelResult.h"
#include "host/system/VelString.h"
#include "host/system/VelUnicodeString.h"
#include "module/VelRmaClass.h"

class VelDialog;
class VelDlgFrame;

class VelRmaParameterDialog : public VelBaseUnknown {
public:
    VelRmaParameterDialog();
    ~VelRmaParameterDialog() override;
    VELRMA_DECLARE_CLASS

    virtual HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) = 0;
    virtual HRESULT GetLabel(VelUnicodeString& label);
    virtual HRESULT GetDescription(VelUnicodeString& description);
    virtual HRESULT GetGroup(VelUnicodeString& group);
    virtual HRESULT GetDefaultString(VelString& text);
    /// Base: E_FAIL, the output untouched.
    virtual HRESULT GetDefaultValue(void* value);
    virtual HRESULT GetRangeStrings(VelString& min, VelString& max, VelString& step);
    /// Base: E_FAIL, the outputs untouched.
    virtual HRESULT GetRange(void* min, void* max, void* step);
    virtual HRESULT GetEnumLabel(const int& value, VelUnicodeString& label);
    virtual HRESULT GetWidget(VelString& widget);
    virtual HRESULT GetUnit(VelString& unit);
    virtual HRESULT ApplyUnitFactor(float& value);

protected:
    bool Initialized = false;
    VelString CatalogName;
    VelString KeyPrefix;
    float UnitFactor = 0.0f;
};
