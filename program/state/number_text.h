// SPDX-License-Identifier: MIT
// The number texts and the numeric reading of texts that every screen and the capture share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One sign position (blank or "-") followed by the decimal digits: 5 -> " 5", -3 -> "-3".
std::string numberText(int32_t value);

// The numeric value a text begins with; blanks, tabs, CR and LF are ignored anywhere,
// "&H" reads hexadecimal, "&O" or "&" and a digit octal; no number gives 0.
double valueOfText(std::string_view text);

// The number a text begins with, as valueOfText reads it, and how many characters it takes
// (the ignored characters around it included); length is npos when the text does not begin
// with a number.
struct NumberScan {
    double value = 0;
    size_t length = std::string_view::npos;
};
NumberScan scanNumber(std::string_view text);

// Nearest whole number, a half to the even neighbour.
double roundHalfEven(double value);
