// Helpers for tables of test cases: every row type has a `Label` that names the generated test
// and is what a failure message prints for the row.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

/// Name generator for INSTANTIATE_TEST_SUITE_P: the row's Label.
struct CaseLabel {
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.Label;
    }
};

/// Declares how gtest prints a row type: by its Label instead of a byte dump.
#define VEL_PRINT_CASE_AS_LABEL(Row)                                                               \
    [[maybe_unused]] void PrintTo(const Row& row, std::ostream* out) {                             \
        *out << row.Label;                                                                         \
    }
