// SPDX-License-Identifier: MIT
// Shows a line being typed at the place where its entry began, wrapping at column 80 as the
// console does and scrolling rows 1 to 24 with the line's start kept in step.
#pragma once

#include <cstddef>
#include <string>

class LineEcho {
public:
    // The line starts at the console's cursor.
    LineEcho();

    // Draws the text (blanking what an earlier, longer text left) and puts the cursor
    // before character number cursor (0-based).
    void show(const std::string& text, size_t cursor);
    // The cursor to column 1 of the row after the line.
    void leave();
    // The cursor just after the line's last character.
    void placeAtEnd();

private:
    struct Cell {
        int row;
        int column;
    };
    Cell cellOf(size_t index) const;
    void scrollToShow(size_t index);

    int startRow_;
    int startColumn_;
    size_t shownLength_ = 0;
};
