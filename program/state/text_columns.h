// SPDX-License-Identifier: MIT
// Texts made a number of columns wide, as the screens and the labels need them.
#pragma once

#include <string>

// The text followed by `columns` blanks, cut to its first `columns` characters.
std::string columnsWide(const std::string& text, int columns);
