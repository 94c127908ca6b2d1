// VelTrace: what reaches the sink for each combination of switch and levels.
#include "host/system/VelTrace.h"
#include "tests/system/CaseTable.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

// Checks which text a trace object writes to its sink, depending on its active switch, its maximum
// level and the level of the message. A table drives the combinations through one parameterized
// body, while separate tests cover defaults, verbatim output and sink selection. Output is
// captured in string streams, either set as the sink or swapped in beneath std::clog.
struct PrintCase {
    const char* Label;
    bool Active;
    int MaxLevel;
    int Level;
    bool Printed;
};

VEL_PRINT_CASE_AS_LABEL(PrintCase)

class TracePrintTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(TracePrintTest, PrintsOnlyWhenActiveAndWithinLevel) {
    const PrintCase& c = GetParam();
    VelTrace trace("Module", c.MaxLevel, c.Active);
    std::ostringstream sink;
    trace.SetSink(&sink);
    trace.TraPrint(c.Level, "(VelRmaShaderFrame::~VelRmaShaderFrame) Destructor\n");
    EXPECT_EQ(sink.str(), c.Printed ? "(VelRmaShaderFrame::~VelRmaShaderFrame) Destructor\n" : "");
}

// The limit is inclusive: level 5 prints at maximum 5 but not at maximum 3. An inactive trace
// prints nothing, even at level 0.
const PrintCase PrintCases[] = {
    {"DefaultLevelAtMax", true, 5, 5, true},  {"BelowMax", true, 5, 1, true},
    {"LevelZero", true, 5, 0, true},          {"AboveMax", true, 5, 6, false},
    {"LowMaxHidesLevel5", true, 3, 5, false}, {"Inactive", false, 5, 5, false},
    {"InactiveLowLevel", false, 5, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Trace, TracePrintTest, ::testing::ValuesIn(PrintCases), CaseLabel());

TEST(TraceTest, DefaultsAndSwitch) {
    VelTrace trace("Module");
    EXPECT_EQ(trace.GetName(), "Module");
    EXPECT_EQ(trace.GetMaxLevel(), 5);
    EXPECT_TRUE(trace.IsActive());
    EXPECT_EQ(trace.GetSink(), &std::clog);

    std::ostringstream sink;
    trace.SetSink(&sink);
    trace.SetActive(false);
    EXPECT_FALSE(trace.IsActive());
    trace.TraPrint(5, "hidden");
    trace.SetActive(true);
    trace.TraPrint(5, "shown");
    // Text printed while inactive is dropped, not held back until the trace is switched on again.
    EXPECT_EQ(sink.str(), "shown");

    EXPECT_EQ(VelTrace(nullptr).GetName(), "");
}

TEST(TraceTest, TextIsWrittenAsGiven) {
    VelTrace trace("Module");
    std::ostringstream sink;
    trace.SetSink(&sink);
    trace.TraPrint(5, "a");
    trace.TraPrint(5, "b\n");
    trace.TraPrint(5, "");
    trace.TraPrint(5, nullptr);
    trace.TraPrint(5, "100% {1}\n");
    // No newline or separator is added, so "a" and "b\n" join as "ab\n". Empty and null texts
    // write nothing, and percent signs and braces are not treated as formatting.
    EXPECT_EQ(sink.str(), "ab\n100% {1}\n");
}

TEST(TraceTest, DefaultSinkIsClogAndNullSinkDiscards) {
    std::ostringstream captured;
    // Only the buffer is swapped, so the default sink is still std::clog itself while its output
    // lands in the captured stream.
    std::streambuf* saved = std::clog.rdbuf(captured.rdbuf());
    VelTrace trace("Module");
    trace.TraPrint(5, "to clog\n");
    // A null sink silences the trace instead of returning it to std::clog, whose captured text
    // must stay unchanged.
    trace.SetSink(nullptr);
    trace.TraPrint(5, "discarded\n");
    // The old buffer has to go back before captured is destroyed, or std::clog would keep pointing
    // at a dead buffer.
    std::clog.rdbuf(saved);
    EXPECT_EQ(captured.str(), "to clog\n");
}

} // namespace
