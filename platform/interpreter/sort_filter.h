// SPDX-License-Identifier: MIT
// DOS's SORT filter.
#pragma once

#include <string>
#include <string_view>

struct SortOptions {
    bool reverse = false;  // /R
    size_t column = 1;     // /+n: lines are compared from their n-th character on
};

// Sorts the lines of input (ended by CR LF or LF; the input ends at Ctrl-Z) as DOS SORT does:
// compared after folding to upper case, accented letters of code page 437 to their base letter;
// an equal prefix puts the shorter line first; equal lines keep their order. Every line of the
// result ends in CR LF.
std::string sortLines(std::string_view input, const SortOptions& options = {});
