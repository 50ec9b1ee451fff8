// SPDX-License-Identifier: MIT
// SORT's order and line handling.
#include "platform/interpreter/sort_filter.h"

#include <gtest/gtest.h>

namespace {

// Feeds whole texts through the line sorter and compares the whole output, so order, line ends and
// the handling of the end of input are checked together. Each case pairs an input with its
// options, where empty braces mean a plain ascending sort from the first column.
struct SortCase {
    const char* what;
    std::string input;
    SortOptions options;
    std::string output;
};

TEST(SortFilter, Orders) {
    // Folding goes to capitals, which puts "_" after "Z". From column 3, "Z" has nothing to
    // compare and comes first, then YYA by its A and XXB by its B. The literal is split after \x1a
    // because the C would otherwise be read as another hex digit.
    const std::vector<SortCase> cases = {
        {"case folded, equal lines keep their order", "b\r\nA\r\na\r\nB\r\n", {}, "A\r\na\r\nb\r\nB\r\n"},
        {"underscore and tilde after the letters", "_X\r\nZED\r\n~A\r\nABC\r\n", {}, "ABC\r\nZED\r\n_X\r\n~A\r\n"},
        {"shorter line first on an equal prefix", "ABC\r\nAB\r\nABCD\r\n", {}, "AB\r\nABC\r\nABCD\r\n"},
        {"accented letters fold to their base letter", "EZ\r\n\x82TE\r\nETA\r\n", {}, "ETA\r\n\x82TE\r\nEZ\r\n"},
        {"blank lines and leading blanks first", "X\r\n\r\n Volume\r\n", {}, "\r\n Volume\r\nX\r\n"},
        {"bytes above 127 after ASCII", "\xB3 BOX\r\nZ\r\n", {}, "Z\r\n\xB3 BOX\r\n"},
        {"input ends at Ctrl-Z",
         "B\r\nA\r\n\x1a"
         "C\r\n",
         {},
         "A\r\nB\r\n"},
        {"LF-only lines and a last line without end", "B\nA", {}, "A\r\nB\r\n"},
        {"empty input", "", {}, ""},
        {"reverse", "A\r\nC\r\nB\r\n", {true, 1}, "C\r\nB\r\nA\r\n"},
        {"from column 3", "XXB\r\nYYA\r\nZ\r\n", {false, 3}, "Z\r\nYYA\r\nXXB\r\n"},
    };
    for (const SortCase& c : cases) EXPECT_EQ(sortLines(c.input, c.options), c.output) << c.what;
}

}  // namespace
