// SPDX-License-Identifier: MIT
#include "program/state/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace {

// Pins down, with tables of inputs and expected results, how numbers become text, how text is read
// as a number and how halves are rounded. Each test loops over its table and prints the failing
// input, so a new case is one more row.
struct NumberTextCase {
    int32_t value;
    const char* text;
};

TEST(NumberText, SignPositionThenDigits) {
    // A value that is not negative gets a blank where the minus sign would stand.
    const NumberTextCase cases[] = {
        {5, " 5"},
        {-3, "-3"},
        {0, " 0"},
        {12, " 12"},
        {32767, " 32767"},
        {-32768, "-32768"},
        {INT32_MIN, "-2147483648"},
        {INT32_MAX, " 2147483647"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

struct ValueCase {
    const char* text;
    double value;
};

TEST(ValueOfText, DecimalNumbers) {
    const ValueCase cases[] = {
        {"12", 12},     {"1 2", 12}, {" -5", -5},   {"- 5", -5},       {"+7", 7},
        {"2.6", 2.6},   {".5", 0.5}, {"5.", 5},     {"1 2 . 5", 12.5}, {"\t3\r\n4", 34},
        {"1.2.3", 1.2}, {"3-4", 3},  {"12abc", 12}, {"70000", 70000},  {"007", 7},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(valueOfText(c.text), c.value) << '"' << c.text << '"';
}

TEST(ValueOfText, Exponents) {
    // E and D both introduce an exponent, in either case; one without digits is dropped, so 1E+ is
    // 1.
    const ValueCase cases[] = {
        {"1E3", 1000}, {"1e3", 1000}, {"1D2", 100}, {"1d2", 100}, {"2.5E-1", 0.25},
        {"1E+2", 100}, {"1E 2", 100}, {"1E", 1},    {"1E+", 1},   {"4E1x", 40},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(valueOfText(c.text), c.value) << '"' << c.text << '"';
}

TEST(ValueOfText, WhatEndsOrPreventsANumber) {
    const ValueCase cases[] = {
        {"1,5", 1}, {"5]", 5}, {"4 ]", 4}, {"abc", 0}, {"", 0},    {"x5", 0},
        {"-", 0},   {".", 0},  {"  ", 0},  {"--5", 0}, {"+-5", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(valueOfText(c.text), c.value) << '"' << c.text << '"';
}

TEST(ValueOfText, HexadecimalAndOctalWithoutBlankSkipping) {
    // Blanks may come before the ampersand but end the digits after it, so &1 7 is 1 where a
    // decimal 1 2 is 12.
    const ValueCase cases[] = {
        {"&H1F", 31}, {"&h10", 16}, {"&HfF", 255}, {"&O17", 15}, {"&o17", 15},   {"&17", 15}, {"&H 1", 0},
        {"&1 7", 1},  {"&8", 0},    {"&", 0},      {"&X1", 0},   {"  &H10", 16}, {"&H1G", 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(valueOfText(c.text), c.value) << '"' << c.text << '"';
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    // Exact halves take the even rule, 4.5 to 4 and 5.5 to 6; 4.6 goes to the nearer 5.
    const std::pair<double, double> cases[] = {{4.5, 4},   {5.5, 6},   {4.6, 5}, {4.4, 4},
                                               {-2.5, -2}, {-3.5, -4}, {2.6, 3}};
    for (const auto& [value, rounded] : cases) EXPECT_DOUBLE_EQ(roundHalfEven(value), rounded) << value;
}

}  // namespace
