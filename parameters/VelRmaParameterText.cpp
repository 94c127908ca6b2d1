/*
 * Turns metadata texts into numbers for the typed dialogs. The integer scan works digit by digit
 * and saturates, the blank-separated scan cuts fields and hands them to SScanScalar, and the range
 * reader fetches three texts from a dialog, fills in a usable step and converts to model units.
 * None of them keeps state between calls.
 */
#include "parameters/VelRmaParameterText.h"

#include "host/model/VelRmaModelFunctions.h"
#include "host/system/VelString.h"
#include "parameters/VelRmaParameterDialog.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {
bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

VelRmaIntegerScan VelRmaScanInteger(const char* text, std::int32_t& value) {
    if (!text)
        return VelRmaIntegerScan::NoConversion;
    while (IsWhiteSpace(*text))
        ++text;
    if (*text == '\0')
        return VelRmaIntegerScan::Nothing;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // Also catches a sign without digits: "-" or "+x" gives NoConversion with value unwritten.
    if (*text < '0' || *text > '9')
        return VelRmaIntegerScan::NoConversion;

    // Accumulate the magnitude, stopping once it is past the 32-bit range: the rest of the digits
    // are read but cannot change the saturated result.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
    // 64 bits hold the negative limit 2147483648 and the one digit that may be added past it. For
    // "99999999999" the tenth digit makes 9999999999, the last is skipped, and the result is
    // 2147483647.
    std::int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (*text - '0');
    if (magnitude > limit)
        magnitude = limit;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return VelRmaIntegerScan::Converted;
}

// The text must not be null. With "1 x 3" and a count of 3, the first and last components are
// written, the middle one keeps its preset and the result is S_OK.
HRESULT VelRmaScanBlankSeparated(const char* text, float* components, int count) {
    HRESULT result = E_FAIL;
    const char* position = text;
    std::string field;
    for (int i = 0; i < count; ++i) {
        if (*position == '\0')
            break;
        const char* end = position;
        while (*end != '\0' && *end != ' ')
            ++end;
        field.assign(position, end);
        if (SScanScalar(field.c_str(), &components[i]))
            result = S_OK;
        position = end;
        // Skipping the whole run keeps doubled spaces from making empty fields.
        while (*position == ' ')
            ++position;
    }
    return result;
}

HRESULT VelRmaGetScalarRange(VelRmaParameterDialog& dialog, void* min, void* max, void* step) {
    if (!min || !max || !step)
        return E_FAIL;
    VelString minText, maxText, stepText;
    const HRESULT found = dialog.GetRangeStrings(minText, maxText, stepText);
    if (FAILED(found))
        return found;

    float low = 0.0f, high = 1.0f, increment = 0.0f;
    SScanScalar(minText.CastToCharPtr(), &low);
    SScanScalar(maxText.CastToCharPtr(), &high);
    if (!stepText.IsNull())
        SScanScalar(stepText.CastToCharPtr(), &increment);
    // Bounds 0 and 10 give a step of 0.1; equal bounds give 0, hence the final fallback of 1.
    if (increment == 0.0f) {
        increment = (high - low) / 100.0f;
        // The difference of bounds near the float limits overflows; in double it does not.
        if (!std::isfinite(increment))
            increment = static_cast<float>((static_cast<double>(high) - low) / 100.0);
        if (increment == 0.0f)
            increment = 1.0f;
    }
    // The step is derived in the catalog's unit, then everything is converted.
    dialog.ApplyUnitFactor(low);
    dialog.ApplyUnitFactor(high);
    dialog.ApplyUnitFactor(increment);
    if (std::isinf(increment))
        increment = std::copysign(std::numeric_limits<float>::max(), increment);
    *static_cast<float*>(min) = low;
    *static_cast<float*>(max) = high;
    *static_cast<float*>(step) = increment;
    return S_OK;
}
