#include "host/model/VelRmaModelFunctions.h"

#include "host/model/VelRmaModelObject.h"

#include <charconv>
#include <cstring>
#include <system_error>

int CanRenderingPropBeModified(VelBaseUnknown* object) {
    VelRmaModelObject* model = VelRmaModelObject::FromObject(object);
    if (!model)
        return 1;
    return model->IsReadOnlyThroughFathers() ? 0 : 1;
}

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

int SScanScalar(const char* text, float* value) {
    if (!text || !value)
        return 0;
    const char* start = text;
    while (IsBlank(*start))
        ++start;
    // std::from_chars reads a '-' but no '+'; the '+' is skipped here, and what follows either
    // sign must be a digit or a point and a digit, so that "inf", "nan", "+-1" read nothing.
    const char* number = *start == '+' ? start + 1 : start;
    const char* digits = *number == '-' && number == start ? number + 1 : number;
    if (!IsDigit(digits[0]) && !(digits[0] == '.' && IsDigit(digits[1])))
        return 0;
    float read = 0.0f;
    const std::from_chars_result result =
        std::from_chars(number, number + std::strlen(number), read, std::chars_format::general);
    // An out-of-range result is a magnitude too large for a float, or so small that it would
    // read as zero although it is not.
    if (result.ec != std::errc())
        return 0;
    *value = read;
    return 1;
}
