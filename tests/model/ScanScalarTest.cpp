// SScanScalar: what it reads, what it refuses, and that the process locale does not matter.
#include "host/model/VelRmaModelFunctions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

// Value counts only when Read is true; the refused rows carry a 0 that is not compared.
struct ScanCase {
    const char* Text;
    bool Read;
    float Value;
};

// Reading stops where the number ends: "1e" has no exponent digits and gives 1, "0x1A" stops at
// the x and gives 0. Range decides the last rows: 1e39 is above the largest float and 1e-50 would
// round to zero, so both are refused, while 1e-40 still fits as a denormal.
const ScanCase ScanCases[] = {
    {"1.5", true, 1.5f},
    {"0", true, 0.0f},
    {"42", true, 42.0f},
    {"-2.25", true, -2.25f},
    {"+3", true, 3.0f},
    {"   7", true, 7.0f},
    {"\t\n 8.5", true, 8.5f},
    {" -0.125", true, -0.125f},
    {".5", true, 0.5f},
    {"5.", true, 5.0f},
    {"-.5e-3", true, -0.0005f},
    {"4e2", true, 400.0f},
    {"2.5E+1", true, 25.0f},
    {"1.5abc", true, 1.5f},
    {"1,5", true, 1.0f},
    {"12 34", true, 12.0f},
    {"1e", true, 1.0f},
    {"1e+", true, 1.0f},
    {"0x1A", true, 0.0f},
    {"3.4028235e38", true, 3.4028235e38f},
    {"1e-40", true, 1e-40f},
    {"", false, 0},
    {"   ", false, 0},
    {"abc", false, 0},
    {"-", false, 0},
    {"+", false, 0},
    {".", false, 0},
    {"-.", false, 0},
    {".e1", false, 0},
    {"+-1", false, 0},
    {"-+1", false, 0},
    {"++1", false, 0},
    {"e5", false, 0},
    {"inf", false, 0},
    {"-inf", false, 0},
    {"nan", false, 0},
    {"infinity", false, 0},
    {"1e39", false, 0},
    {"-1e39", false, 0},
    {"1e-50", false, 0},
};

void ExpectScans(const ScanCase& row) {
    SCOPED_TRACE(std::string("text \"") + row.Text + "\"");
    // No row expects -99, so finding it afterwards shows that nothing was written.
    float value = -99.0f;
    EXPECT_EQ(row.Read ? 1 : 0, SScanScalar(row.Text, &value) != 0 ? 1 : 0);
    EXPECT_EQ(row.Read ? row.Value : -99.0f, value);
}

} // namespace

TEST(ScanScalar, ReadsANumberAtTheStartOrWritesNothing) {
    for (const ScanCase& row : ScanCases)
        ExpectScans(row);
}

TEST(ScanScalar, NullTextOrValueReadsNothing) {
    float value = -99.0f;
    EXPECT_EQ(0, SScanScalar(nullptr, &value));
    EXPECT_EQ(-99.0f, value);
    EXPECT_EQ(0, SScanScalar("1.5", nullptr));
}

TEST(ScanScalar, CommaDecimalLocaleChangesNothing) {
    // A null name only queries the locale. The result is copied because later setlocale calls may
    // overwrite the returned text.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8",
                                        "fr_FR.utf8",  "nl_NL.UTF-8", "de_DE"};
    const char* found = nullptr;
    // A failed setlocale changes nothing, so the first installed name wins.
    for (const char* name : commaLocales)
        if (std::setlocale(LC_ALL, name)) {
            found = name;
            break;
        }
    if (!found)
        GTEST_SKIP() << "no comma-decimal locale is installed";
    // A reader that followed this locale would stop "1.5" at the dot and take "1,5" as 1.5.
    for (const ScanCase& row : ScanCases)
        ExpectScans(row);
    // The locale belongs to the whole process and would leak into later tests.
    std::setlocale(LC_ALL, saved.c_str());
}
