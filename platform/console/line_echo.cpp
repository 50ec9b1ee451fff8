// SPDX-License-Identifier: MIT
#include "platform/console/line_echo.h"

#include "platform/console.h"
#include "platform/display/screen_view.h"

namespace {
constexpr int kScrollBottom = 24;
constexpr char kTab = 9;

// One row up for rows 1 to 24, as a line end on the bottom row does.
void scrollOneRow() {
    moveCursor(kScrollBottom, 1);
    writeText("", true);
}
}  // namespace

LineEcho::LineEcho() : startRow_(cursorRow()), startColumn_(cursorColumn()) {}

// The cursor may stand one past column 80; then the line starts on the next row.
LineEcho::Cell LineEcho::cellOf(size_t index) const {
    const size_t offset = static_cast<size_t>(startColumn_ - 1) + index;
    return Cell{startRow_ + static_cast<int>(offset / kScreenColumns), static_cast<int>(offset % kScreenColumns) + 1};
}

// Row 25 never scrolls: a line begun there is cut at the screen's edge instead.
void LineEcho::scrollToShow(size_t index) {
    if (startRow_ > kScrollBottom) return;
    while (cellOf(index).row > kScrollBottom) {
        scrollOneRow();
        --startRow_;
    }
}

void LineEcho::show(const std::string& text, size_t cursor) {
    scrollToShow(text.size() > cursor ? text.size() : cursor);
    const size_t drawn = text.size() > shownLength_ ? text.size() : shownLength_;
    const auto attribute = static_cast<uint8_t>(currentAttribute());
    for (size_t i = 0; i < drawn; ++i) {
        const Cell cell = cellOf(i);
        if (cell.row > kScreenRows) break;
        const char ch = i < text.size() && text[i] != kTab ? text[i] : ' ';
        screenMemory().putCell(cell.row, cell.column, static_cast<uint8_t>(ch), attribute);
    }
    shownLength_ = text.size();
    const Cell at = cellOf(cursor);
    moveCursor(at.row, at.column);
}

void LineEcho::placeAtEnd() {
    const Cell at = cellOf(shownLength_);
    moveCursor(at.row, at.column);
}

void LineEcho::leave() {
    // An empty line still has its row: the one where typing would have begun.
    const Cell last = cellOf(shownLength_ == 0 ? 0 : shownLength_ - 1);
    moveCursor(last.row, 1);
    writeText("", true);
}
