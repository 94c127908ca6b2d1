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

#include <cstdint>

class VelDialog;
class VelDlgFrame;

class VelRmaParameterDialog : public VelBaseUnknown {
public:
    VelRmaParameterDialog();
    ~VelRmaParameterDialog() override;
    VELRMA_DECLARE_CLASS

    // The look-ups read, for a parameter named N, the key N + suffix in the catalogs named by
    // the shader that owns the parameter: messages for texts shown to the user, resources for
    // values that drive the editors. A parameter without owning shader or without name looks up
    // in the catalog of empty name (or with an empty prefix) and finds nothing.

    /// Builds the frame that edits the parameter inside `parent` (typed classes).
    virtual HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) = 0;
    /// The ".Label" message; without one, the parameter's name (the result of its GetName).
    /// E_FAIL and the null text when there is neither.
    virtual HRESULT GetLabel(VelUnicodeString& label);
    /// The ".Description" message; E_FAIL and the null text when missing.
    virtual HRESULT GetDescription(VelUnicodeString& description);
    /// The ".Group" message; E_FAIL and the null text when missing.
    virtual HRESULT GetGroup(VelUnicodeString& group);
    /// The ".Default" resource text; E_FAIL when missing.
    virtual HRESULT GetDefaultString(VelString& text);
    /// The typed default value (typed classes); the base answers E_FAIL, output untouched.
    virtual HRESULT GetDefaultValue(void* value);
    /// The ".Min", ".Max" and ".Step" resource texts. E_FAIL when ".Min" or ".Max" is missing
    /// (the outputs after the missing one are not looked up); a missing ".Step" leaves `step` the
    /// null text and still gives S_OK.
    virtual HRESULT GetRangeStrings(VelString& min, VelString& max, VelString& step);
    /// The typed range (typed classes); the base answers E_FAIL, outputs untouched.
    virtual HRESULT GetRange(void* min, void* max, void* step);
    /// The ".Enum<value>" message (value in decimal, "-1" for -1); E_FAIL and the null text when
    /// missing.
    virtual HRESULT GetEnumLabel(const int& value, VelUnicodeString& label);
    /// The ".Widget" resource text; E_FAIL when missing.
    virtual HRESULT GetWidget(VelString& widget);
    /// The ".Unit" resource text; E_FAIL when missing.
    virtual HRESULT GetUnit(VelString& unit);
    /// Multiplies `value` by the factor of the ".Unit" text ("mm" 1, "cm" 10, "m" 1000, "km"
    /// 1e6, "deg" pi/180 in single precision, any case; anything else or none 1). The factor is
    /// worked out on the first call and kept. Always S_OK.
    virtual HRESULT ApplyUnitFactor(float& value);

protected:
    /// CreateFrame of the typed classes: a Frame built with (parameter, parent, "frame",
    /// 0xc0000) and stored through `frame` (null when its allocation fails, still S_OK). A null
    /// parent or output, or an extended object that is no parameter: E_FAIL, nothing built.
    template <class Frame> HRESULT CreateTypedFrame(VelDialog* parent, VelDlgFrame** frame);

private:
    // Reads the owning shader's catalog name and the parameter's name, once per dialog object.
    void FirstLookUp();
    // The key of `suffix` for this parameter, in a buffer of the dialog (valid until the next
    // call).
    const VelString& Key(const char* suffix);
    // Message texts: E_FAIL (and the null text) for a missing key.
    HRESULT LookUpMessage(const VelString& key, VelUnicodeString& text);
    // Resource texts: E_FAIL for a missing key.
    HRESULT LookUpResource(const char* suffix, VelString& text);
    // A resource asked several times while a panel is built (the widget, the unit): kept with
    // the catalogs' generation it was read in, and read again once the catalogs changed.
    struct KeptResource {
        bool Read = false;
        bool Found = false;
        std::uint64_t Generation = 0;
        VelString Text;
    };
    HRESULT LookUpKept(KeptResource& kept, const char* suffix, VelString& text);

    bool Initialized = false;
    VelString CatalogName;
    VelString KeyPrefix;
    VelString KeyBuffer;
    KeptResource KeptWidget;
    KeptResource KeptUnit;
    float UnitFactor = 0.0f;
};

#include "host/model/VelIRmaParameter.h"
#include "module/VelRmaReference.h"

template <class Frame>
HRESULT VelRmaParameterDialog::CreateTypedFrame(VelDialog* parent, VelDlgFrame** frame) {
    if (!parent || !frame)
        return E_FAIL;
    VelIRmaParameter* parameter = nullptr;
    QueryInterface(VelIRmaParameter::ClassId(), reinterpret_cast<void**>(&parameter));
    if (!parameter)
        return E_FAIL;
    // Gives the dialog's reference back also when the frame's construction raises an error (the
    // frame holds its own reference).
    const VelRmaReference<VelIRmaParameter> reference(parameter);
    *frame = new Frame(parameter, parent, "frame", 0xc0000);
    return S_OK;
}
