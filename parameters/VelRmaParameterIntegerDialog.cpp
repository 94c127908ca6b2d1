/*
 * Reads integer defaults and ranges from catalog texts into 32-bit values. Both getters store
 * their results only once success is certain, so a failure leaves the caller's outputs untouched.
 * A range that succeeds has a step other than 0, either read or derived.
 */
#include "parameters/VelRmaParameterIntegerDialog.h"

#include "parameters/VelRmaParameterIntegerFrame.h"

#include "module/VelRmaTrace.h"
#include "parameters/VelRmaParameterText.h"

#include "parameters/VelRmaParameterText.h"
#include <cstdint>

#include <cstdint>

VELRMA_IMPLEMENT_EXTENSION(VelRmaParameterIntegerDialog, "VelRmaInteger")

VelRmaParameterIntegerDialog::VelRmaParameterIntegerDialog() {
    VelRmaResetTrace();
}

VelRmaParameterIntegerDialog::~VelRmaParameterIntegerDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaParameterIntegerDialog);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaParameterIntegerDialog);
}

HRESULT VelRmaParameterIntegerDialog::CreateFrame(VelDialog* parent, VelDlgFrame** frame) {
    return CreateTypedFrame<VelRmaParameterIntegerFrame>(parent, frame);
}
HRESULT VelRmaParameterIntegerDialog::GetDefaultValue(void* value) {
    if (!value)
        return E_FAIL;
    VelString text;
    if (FAILED(GetDefaultString(text))) {
        *static_cast<std::int32_t*>(value) = 0;
        return S_OK;
    }
    const char* characters = text.CastToCharPtr();
    if (!characters)
        return E_FAIL;
    // A text of white space only converts nothing and counts as read: 0.
    std::int32_t read = 0;
    // Only NoConversion is refused; every other scan result stores what the local holds, which is
    // 0 unless the scan changed it.
    if (VelRmaScanInteger(characters, read) == VelRmaIntegerScan::NoConversion)
        return E_FAIL;
    *static_cast<std::int32_t*>(value) = read;
    return S_OK;
}
HRESULT VelRmaParameterIntegerDialog::GetRange(void* min, void* max, void* step) {
    if (!min || !max || !step)
        return E_FAIL;
    VelString minText, maxText, stepText;
    const HRESULT found = GetRangeStrings(minText, maxText, stepText);
    if (FAILED(found))
        return found;
    // These are the values the scans start from, and unlike in GetDefaultValue the scan results
    // are ignored. An increment still 0 afterwards, as with a missing step or a written 0, is
    // replaced by a derived one.
    std::int32_t low = 0, high = 100, increment = 0;
    VelRmaScanInteger(minText.CastToCharPtr(), low);
    VelRmaScanInteger(maxText.CastToCharPtr(), high);
    if (!stepText.IsNull())
        VelRmaScanInteger(stepText.CastToCharPtr(), increment);
    if (increment == 0) {
        // In 64 bits: max - min can exceed the 32-bit range; a hundredth of it cannot.
        const std::int64_t span = static_cast<std::int64_t>(high) - low;
        // A range of 0 to 1000 gets step 10; for 0 to 50 the division gives 0, which is raised to
        // 1.
        increment = static_cast<std::int32_t>(span / 100);
        if (increment == 0)
            increment = 1;
    }
    *static_cast<std::int32_t*>(min) = low;
    *static_cast<std::int32_t*>(max) = high;
    *static_cast<std::int32_t*>(step) = increment;
    return S_OK;
}
