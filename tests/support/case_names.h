// SPDX-License-Identifier: MIT
// Names for the cases of parametrised suites, so that a case reads as what it tests (in
// ctest's list and in a failure) instead of as the bytes of its parameter. A case type gets
// a PrintTo that says what the case is; the suite is instantiated with CasesNamedAsPrinted.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// Letters and digits stay, "-" is "minus", every other character becomes "_"; an empty text
// is "empty". Distinct texts of one table stay distinct names.
inline std::string caseNameOf(std::string_view text) {
    if (text.empty()) return "empty";
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else
            name += c == '-' ? "minus" : "_";
    }
    return name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P: each case is named by what its PrintTo prints.
struct CasesNamedAsPrinted {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseNameOf(::testing::PrintToString(info.param));
    }
};
