// SPDX-License-Identifier: MIT
// A picture of a terminal screen: the cells tmux captured, each drawn in its colours on a grid
// of fixed cells, as the README shows the menu.
#pragma once

#include <string>

#include "tests/support/screen_cells.h"

namespace pictures {

constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;

// Writes rows x columns cells as a PNG of columns*kCellWidth by rows*kCellHeight pixels. The
// capture must carry exact colours (COLORTERM=truecolor); throws std::runtime_error otherwise,
// or when the PNG cannot be written.
void writeScreenPicture(const ScreenCells& cells, int rows, int columns, const std::string& pngPath);

}  // namespace pictures
