/*
 * Answers questions about a parameter's presentation by joining its name and a suffix into a key
 * and asking a catalog for it. FirstLookUp must fill the catalog name and the prefix before a key
 * is built: LookUpResource runs it itself, while callers of LookUpMessage run it first. Keys share
 * one buffer, and the widget and unit texts pass through a small cache checked against the
 * catalogs' generation. ApplyUnitFactor builds on GetUnit and keeps the resulting number.
 */
#include "parameters/VelRmaParameterDialog.h"

#include "host/model/VelIRmaParameter.h"
#include "host/model/VelIRmaShader.h"
#include "host/model/VelISpecObject.h"
#include "host/system/VelCatalogStore.h"
#include "host/system/VelMsgCatalog.h"
#include "host/system/VelRscCatalog.h"
#include "module/VelRmaReference.h"
#include "module/VelRmaTrace.h"

VELRMA_IMPLEMENT_CLASS(VelRmaParameterDialog, TypeOfClass_Implementation,
                       VelBaseUnknown::MetaObject(), VelNullLateType)

namespace {
// The defaults passed to the catalogs: a missing key then yields the null text. Built at each
// look-up, so that loading the module runs no initialiser but its registrations.
VelUnicodeString NullMessage() {
    return VelUnicodeString(static_cast<const char*>(nullptr));
}

VelString NullResource() {
    return VelString(static_cast<const char*>(nullptr));
}

// Units must be written in lower case, because ApplyUnitFactor lowers the text before comparing.
// No factor may be 0, which there means not worked out yet.
struct UnitFactor {
    const char* Unit;
    float Factor;
};

// Compared in this order with the lower-cased ".Unit" text; anything else is 1.0.
const UnitFactor UnitFactors[] = {
    {"mm", 1.0f}, {"cm", 10.0f}, {"m", 1000.0f}, {"km", 1e6f}, {"deg", 0.017453292f},
};
} // namespace

VelRmaParameterDialog::VelRmaParameterDialog() {
    VelRmaResetTrace();
}

VelRmaParameterDialog::~VelRmaParameterDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterDialog);
}

void VelRmaParameterDialog::FirstLookUp() {
    if (Initialized)
        return;
    {
        VelISpecObject_var specObject(GetImpl(0));
        if (specObject) {
            // Given back however the look-up ends, also when a host error passes through.
            const VelRmaReference<VelBaseUnknown> father(specObject->GetFather());
            if (father) {
                VelIRmaShader_var shader(father.Get());
                if (shader)
                    shader->GetCatalogName(CatalogName);
            }
        }
    }
    VelIRmaParameter_var parameter(GetImpl(0));
    if (parameter)
        parameter->GetName(KeyPrefix);
    // Set even when no shader or name was found, so the search is not repeated. An error thrown
    // above skips this line, and the next call tries again.
    Initialized = true;
}

const VelString& VelRmaParameterDialog::Key(const char* suffix) {
    // One buffer per dialog: after the first look-up, a key is built without allocating.
    KeyBuffer = KeyPrefix;
    KeyBuffer += suffix;
    return KeyBuffer;
}

HRESULT VelRmaParameterDialog::LookUpMessage(const VelString& key, VelUnicodeString& text) {
    text = VelMsgCatalog::BuildMessage(CatalogName, key, nullptr, 0, NullMessage());
    // The null default comes back for a missing key, so a null text is the sign of failure.
    return text.IsNull() ? E_FAIL : S_OK;
}

HRESULT VelRmaParameterDialog::LookUpResource(const char* suffix, VelString& text) {
    FirstLookUp();
    return VelRscCatalog::BuildResource(CatalogName, Key(suffix), text, nullptr, 0, NullResource())
               ? S_OK
               : E_FAIL;
}

HRESULT VelRmaParameterDialog::LookUpKept(KeptResource& kept, const char* suffix, VelString& text) {
    // The generation is taken before the look-up, so a catalog change during it leaves an older
    // number in the entry and the next call reads again. A missing key is kept too, with Found
    // false, and is not searched again until the generation changes.
    const std::uint64_t generation = VelCatalogStore::Get().Generation();
    if (!kept.Read || kept.Generation != generation) {
        kept.Found = SUCCEEDED(LookUpResource(suffix, kept.Text));
        kept.Generation = generation;
        kept.Read = true;
    }
    text = kept.Text;
    return kept.Found ? S_OK : E_FAIL;
}

HRESULT VelRmaParameterDialog::GetLabel(VelUnicodeString& label) {
    FirstLookUp();
    if (SUCCEEDED(LookUpMessage(Key(".Label"), label)))
        return S_OK;
    VelIRmaParameter_var parameter(GetImpl(0));
    if (!parameter)
        return E_FAIL;
    VelString name;
    // Asks the parameter again instead of using KeyPrefix, because FirstLookUp does not keep the
    // result of GetName, which is returned here.
    const HRESULT result = parameter->GetName(name);
    if (SUCCEEDED(result))
        label = name.CastToCharPtr();
    return result;
}

HRESULT VelRmaParameterDialog::GetDescription(VelUnicodeString& description) {
    FirstLookUp();
    return LookUpMessage(Key(".Description"), description);
}

HRESULT VelRmaParameterDialog::GetGroup(VelUnicodeString& group) {
    FirstLookUp();
    return LookUpMessage(Key(".Group"), group);
}

HRESULT VelRmaParameterDialog::GetEnumLabel(const int& value, VelUnicodeString& label) {
    FirstLookUp();
    // Copied out of the shared buffer before the number is added. For a parameter named Mode and
    // the value 3 the key becomes Mode.Enum3.
    VelString key = Key(".Enum");
    key += value;
    return LookUpMessage(key, label);
}

HRESULT VelRmaParameterDialog::GetDefaultString(VelString& text) {
    return LookUpResource(".Default", text);
}

HRESULT VelRmaParameterDialog::GetDefaultValue(void*) {
    return E_FAIL;
}

HRESULT VelRmaParameterDialog::GetRangeStrings(VelString& min, VelString& max, VelString& step) {
    if (FAILED(LookUpResource(".Min", min)))
        return E_FAIL;
    if (FAILED(LookUpResource(".Max", max)))
        return E_FAIL;
    LookUpResource(".Step", step);
    return S_OK;
}

HRESULT VelRmaParameterDialog::GetRange(void*, void*, void*) {
    return E_FAIL;
}

HRESULT VelRmaParameterDialog::GetWidget(VelString& widget) {
    return LookUpKept(KeptWidget, ".Widget", widget);
}

HRESULT VelRmaParameterDialog::GetUnit(VelString& unit) {
    return LookUpKept(KeptUnit, ".Unit", unit);
}

HRESULT VelRmaParameterDialog::ApplyUnitFactor(float& value) {
    // Zero marks a factor not yet worked out. It becomes 1 before the look-up, so a missing or
    // unknown unit settles at 1 and is not looked up again. With "CM" a value of 2.5 becomes 25;
    // with "deg" 180 becomes about 3.14159.
    if (UnitFactor == 0.0f) {
        UnitFactor = 1.0f;
        VelString unit;
        if (SUCCEEDED(GetUnit(unit))) {
            unit.ToLower();
            for (const auto& entry : UnitFactors) {
                if (unit == entry.Unit) {
                    UnitFactor = entry.Factor;
                    break;
                }
            }
        }
    }
    value *= UnitFactor;
    return S_OK;
}
