// SPDX-License-Identifier: MIT
// The cells of a tmux pane as `capture-pane -p -e` shows them: each cell's character and the
// colours in force there, so tests can check colours cell by cell.
#pragma once

#include <string>
#include <vector>

struct CapturedCell {
    std::string character;   // UTF-8
    std::string foreground;  // SGR colour number ("96") or "#rrggbb"; "39" is the default
    std::string background;  // "41", "#aa0000"; "49" is the default
    bool blink = false;
};

// Rows from 1, columns from 1; cells beyond what tmux printed (trailing blanks) are absent.
class ScreenCells {
public:
    explicit ScreenCells(const std::string& captureWithEscapes);
    // The cell at row, column; a default blank when the capture has none there.
    CapturedCell at(int row, int column) const;
    // The characters of a row from column first, count cells.
    std::string text(int row, int first, int count) const;

private:
    std::vector<std::vector<CapturedCell>> rows_;
};
