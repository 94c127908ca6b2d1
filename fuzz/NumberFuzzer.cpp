// The number readers against reference readers: the scripts' decimal numbers
// (VelRmaReadNumber) against strtod on texts of the documented grammar, and the model's
// SScanScalar against strtof on the longest prefix of its grammar.
#include "fuzz/FuzzSupport.h"

#include "app/script/VelRmaText.h"
#include "host/model/VelRmaModelFunctions.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>

namespace {

// The pattern is compiled once. Used with regex_match it must cover the whole text: "1.", ".5" and
// "-2e3" match, while "." and "1e" do not.
const std::regex& Decimal() {
    static const std::regex decimal("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?");
    return decimal;
}

// Bytes are compared because == treats 0.0 and -0.0 as equal, and a lost minus sign in "-0" would
// go unnoticed.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Tells a number that underflowed to zero from a written zero. It stops at the exponent, whose
// digits do not make the value nonzero: "1e-60" gives true, "0.0e5" gives false.
bool HasNonZeroDigit(const std::string& number) {
    for (char c : number) {
        if (c == 'e' || c == 'E')
            break;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

void CheckScriptNumber(const std::string& text) {
    double value = 0.0;
    const bool read = VelRmaReadNumber(text, value);
    if (!std::regex_match(text, Decimal())) {
        fuzz::Require(!read, "a number outside the grammar was read: " + text);
        return;
    }
    // The text matched the grammar, so it holds no NUL and strtod sees all of it. Infinity can
    // then come from overflow alone, as in "1e999"; a tiny number such as "1e-999" must still be
    // read.
    const double reference = std::strtod(text.c_str(), nullptr);
    if (std::isinf(reference)) {
        fuzz::Require(!read, "a number too large was read: " + text);
        return;
    }
    fuzz::Require(read, "a decimal number was refused: " + text);
    fuzz::Require(SameBits(value, reference), "reads " + std::to_string(value) +
                                                  " where strtod reads " +
                                                  std::to_string(reference) + ": " + text);
}

void CheckScanScalar(const std::string& text) {
    // The start value is a marker: a refusal must return 0 and leave it untouched.
    float value = -7.0f;
    const int read = SScanScalar(text.c_str(), &value);
    // The reference: blanks, then the longest prefix of the grammar, read by strtof.
    std::size_t start = 0;
    // strchr also finds the terminator of its list, so without the last test a NUL inside the text
    // would be skipped as a blank.
    while (start < text.size() && std::strchr(" \t\n\v\f\r", text[start]) && text[start] != '\0')
        ++start;
    std::smatch match;
    // SScanScalar gets a C string, so the reference text must end at the first NUL too.
    const std::string rest = text.substr(start, std::strlen(text.c_str() + start));
    static const std::regex prefix("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?");
    if (!std::regex_search(rest, match, prefix)) {
        fuzz::Require(read == 0 && value == -7.0f, "SScanScalar read a non-number: " + text);
        return;
    }
    const std::string number = match.str(0);
    // strtof is given just the matched prefix, since by itself it would also accept forms such as
    // "inf" or "0x10".
    const float reference = std::strtof(number.c_str(), nullptr);
    // Unlike the script reader, this one must refuse underflow as well: "1e60" becomes infinity
    // and "1e-60" becomes zero, and both are refused, while "0e5" is a true zero and is read.
    if (std::isinf(reference) || (reference == 0.0f && HasNonZeroDigit(number))) {
        fuzz::Require(read == 0 && value == -7.0f,
                      "SScanScalar read a number outside the float range: " + text);
        return;
    }
    fuzz::Require(read == 1, "SScanScalar refused a number: " + text);
    fuzz::Require(std::memcmp(&value, &reference, sizeof value) == 0,
                  "SScanScalar reads " + std::to_string(value) + " where strtof reads " +
                      std::to_string(reference) + ": " + text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096)
        return 0; // std::regex recurses per character
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckScriptNumber(text);
    CheckScanScalar(text);
    return 0;
}
