// SPDX-License-Identifier: MIT
// The blinking box shown over the Enter box while the program works.
#pragma once

#include <string>

void showStatusBox(const std::string& statusLine);

// The two status lines, in code page 437 (179 is the vertical bar).
extern const std::string kReadingFloppyLine;
extern const std::string kPrintingLine;
