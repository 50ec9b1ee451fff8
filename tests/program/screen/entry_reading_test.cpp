// SPDX-License-Identifier: MIT
#include "program/screen/entry_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Verdict = EntryReading::Verdict;

// The text member counts only when the verdict is valid. Rows that expect redo leave it empty as a
// filler that is not compared.
struct TextCase {
    std::string line;
    Verdict verdict;
    std::string text;
};

TEST(TextEntry, ItemRulesAndWhatMayFollow) {
    // Unquoted text loses its leading spaces and tabs and its trailing spaces, but a trailing tab
    // stays, as in "A\tB\t", and a comma refuses the line. Text that opens with a quote keeps its
    // blanks and commas up to the closing quote or, without one, to the end of the line. After a
    // closing quote only spaces may follow, so even a tab gives redo.
    const TextCase cases[] = {
        {"DISK ONE", Verdict::valid, "DISK ONE"},
        {"   DISK ONE   ", Verdict::valid, "DISK ONE"},
        {"\t \tTABBED", Verdict::valid, "TABBED"},
        {"", Verdict::valid, ""},
        {"     ", Verdict::valid, ""},
        {"\"  A, B  \"", Verdict::valid, "  A, B  "},
        {"  \"quoted\"   ", Verdict::valid, "quoted"},
        {"\"open to the end  ", Verdict::valid, "open to the end  "},
        {"\"\"", Verdict::valid, ""},
        {"AB\"C", Verdict::valid, "AB\"C"},
        {"A\tB\t", Verdict::valid, "A\tB\t"},
        {"A,B", Verdict::redo, ""},
        {"AB,", Verdict::redo, ""},
        {",", Verdict::redo, ""},
        {"\"AB\"C", Verdict::redo, ""},
        {"\"AB\",", Verdict::redo, ""},
        {"\"AB\"\t", Verdict::redo, ""},
    };
    for (const auto& c : cases) {
        const EntryReading reading = readTextEntry(c.line);
        EXPECT_EQ(reading.verdict, c.verdict) << c.line;
        if (c.verdict == Verdict::valid) {
            EXPECT_EQ(reading.text, c.text) << c.line;
        }
    }
}

// The number is held in 16 bits, the range the accepted entries must fit. It is compared for valid
// rows only.
struct NumberCase {
    std::string line;
    Verdict verdict;
    int16_t number;
};

TEST(NumberEntry, RoundingRangeAndWhatMayFollow) {
    // Ties round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768 and overflows, while
    // -32768.5 goes to the even -32768 and passes. Blanks are skipped in decimal numbers but
    // refused after &H.
    const NumberCase cases[] = {
        {"3", Verdict::valid, 3},
        {"2.6", Verdict::valid, 3},
        {"2.5", Verdict::valid, 2},
        {"3.5", Verdict::valid, 4},
        {"-2.5", Verdict::valid, -2},
        {"", Verdict::valid, 0},
        {"   ", Verdict::valid, 0},
        {" 1 2 ", Verdict::valid, 12},
        {"- 7", Verdict::valid, -7},
        {"+4", Verdict::valid, 4},
        {".5", Verdict::valid, 0},
        {"1.5E1", Verdict::valid, 15},
        {"2d2", Verdict::valid, 200},
        {"&H1F", Verdict::valid, 31},
        {"&17", Verdict::valid, 15},
        {"&o17", Verdict::valid, 15},
        {"32767", Verdict::valid, 32767},
        {"-32768", Verdict::valid, -32768},
        {"32767.4", Verdict::valid, 32767},
        {"-32768.5", Verdict::valid, -32768},
        {"70000", Verdict::overflow, 0},
        {"32767.5", Verdict::overflow, 0},
        {"32768", Verdict::overflow, 0},
        {"-32769", Verdict::overflow, 0},
        {"1E999", Verdict::overflow, 0},
        {"&HFFFF", Verdict::overflow, 0},
        {"abc", Verdict::redo, 0},
        {"5x", Verdict::redo, 0},
        {"3,4", Verdict::redo, 0},
        {"3,", Verdict::redo, 0},
        {"-", Verdict::redo, 0},
        {".", Verdict::redo, 0},
        {"&", Verdict::redo, 0},
        {"&8", Verdict::redo, 0},
        {"&H 1", Verdict::redo, 0},
        {"\"3\"", Verdict::redo, 0},
    };
    for (const auto& c : cases) {
        const EntryReading reading = readNumberEntry(c.line);
        EXPECT_EQ(reading.verdict, c.verdict) << c.line;
        if (c.verdict == Verdict::valid) {
            EXPECT_EQ(reading.number, c.number) << c.line;
        }
    }
}

}  // namespace
