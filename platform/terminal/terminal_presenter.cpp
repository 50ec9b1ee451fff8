// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_presenter.h"

#include <algorithm>

#include "platform/exit_notes/terminal_safe.h"
#include "platform/terminal/terminal_modes.h"

namespace {

constexpr const char* kReset = "\x1b[0m";
constexpr const char* kClear = "\x1b[0m\x1b[2J";
constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kShowCursor = "\x1b[?25h";

// A text from outside (a file name) as the status line or the title shows it: whatever a
// terminal may not be given shows as '?', one column each.
std::string terminalSafeText(const std::string& text, int columns) {
    std::string out;
    int shown = 0;
    for (size_t at = 0; at < text.size() && shown < columns; ++shown) {
        const TextPiece piece = terminalPieceAt(text, at);
        if (piece.shown)
            out.append(text, at, piece.length);
        else
            out += '?';
        at += piece.length;
    }
    return out;
}

std::string cursorTo(int row, int column) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

}  // namespace

void TerminalPresenter::present(const VideoAdapter& video, CursorPosition cursor) {
    const TerminalSize size = output_.size();
    if (size != size_) {
        size_ = size;
        frameValid_ = false;
        noticeShown_ = false;
    }
    const bool mono = video.monochrome() || monochromeView_;
    const int rows = rowsShown(video, mono, size);
    if (rows == 0) {
        if (!noticeShown_) showSizeNotice(size);
        return;
    }
    // The generation stands for the whole screen memory, so an idle screen costs neither a
    // comparison of cells nor a write. A new status text gets past this test because it clears
    // statusShown_.
    const bool unchanged = frameValid_ && video.generation() == generation_ && mono == frameMono_ &&
                           cursor.row == cursor_.row && cursor.column == cursor_.column && statusShown_;
    if (unchanged) return;

    std::string out;
    // The stored cells hold character and attribute but not how they were drawn, so a switch
    // between colour and monochrome has to redraw even the cells that compare equal.
    const bool full = !frameValid_ || mono != frameMono_;
    if (full) {
        if (!lineDrawingPrepared_) out += encoding_.prepareLineDrawing();
        lineDrawingPrepared_ = true;
        out += kClear;
        sgr_.clear();
        outRow_ = 0;
        cursorHidden_ = false;
    }
    // The order matters: cells and status line both move the terminal's cursor, so placeCursor
    // comes after them, and all of it goes out in one write.
    drawCells(video, rows, mono, full, out);
    if (full || !statusShown_) drawStatusLine(out);
    frameValid_ = true;
    noticeShown_ = false;
    frameMono_ = mono;
    generation_ = video.generation();
    placeCursor(cursor, rows, out);
    cursor_ = cursor;
    // Every write leaves the ordinary set in place, so that whatever comes next (a notice, the
    // shell after a crash) is not drawn in lines.
    if (lineDrawingOn_) out += encoding_.leaveLineDrawing();
    lineDrawingOn_ = false;
    if (!out.empty()) output_.write(out);
}

int TerminalPresenter::rowsShown(const VideoAdapter& video, bool mono, TerminalSize size) {
    if (size.columns < kScreenColumns || size.rows < kScreenRows - 1) return 0;
    if (size.rows >= kScreenRows) return kScreenRows;
    // With 24 rows, one cell in row 25 that would be visible is enough to refuse the screen, since
    // that row would be lost without a sign.
    for (int column = 1; column <= kScreenColumns; ++column)
        if (!looksBlank(video.charAt(kScreenRows, column), video.attrAt(kScreenRows, column), mono)) return 0;
    return kScreenRows - 1;
}

void TerminalPresenter::drawCells(const VideoAdapter& video, int rows, bool mono, bool all, std::string& out) {
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const Cell cell{video.charAt(row, column), video.attrAt(row, column)};
            Cell& shown = frame_[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)];
            if (!all && cell == shown) continue;
            drawCell(row, column, cell, mono, out);
            shown = cell;
        }
    }
}

bool looksBlank(uint8_t character, uint8_t attribute, bool mono) {
    if (mono && monoHidden(attribute)) return true;
    if (character != ' ' && character != 0 && character != 0xFF) return false;
    // The mask takes the background bits and leaves out bit 7: a space in 0x0F is blank, a space
    // in 0x1F shows a blue cell.
    if (!mono) return (attribute & 0x70) == 0;
    // A space in 0x70 is a reverse block and one in 0x01 an underline, so both are visible; a
    // space in 0x07 or 0x0F is not.
    const int foreground = attribute & 0x07, background = (attribute >> 4) & 0x07;
    const bool reverse = foreground == 0 && background == 7, underline = foreground == 1 && background == 0;
    return !reverse && !underline;
}

void TerminalPresenter::drawCell(int row, int column, Cell cell, bool mono, std::string& out) {
    // Neighbouring changed cells need a single move: after column 5 the terminal stands at column
    // 6, so drawing column 6 next sends no position.
    if (outRow_ != row || outColumn_ != column) out += cursorTo(row, column);
    std::string sgr = mono ? monoSgr(cell.attribute) : colourSgr(cell.attribute, depth_);
    // A run of cells that look alike sends its attributes once; a full redraw empties sgr_, so
    // that its first cell sends them again.
    if (sgr != sgr_) {
        out += sgr;
        sgr_ = std::move(sgr);
    }
    const bool hidden = mono && monoHidden(cell.attribute);
    encoding_.append(out, hidden ? ' ' : cell.character, lineDrawingOn_);
    // After the last column the terminal waits to wrap; the position is not worth guessing.
    outRow_ = column < kScreenColumns ? row : 0;
    outColumn_ = column + 1;
}

void TerminalPresenter::placeCursor(CursorPosition cursor, int rows, std::string& out) {
    // The caller's position may lie outside the screen; clamping keeps the sequence sent within 80
    // x 25.
    const int row = std::clamp(cursor.row, 1, kScreenRows);
    const int column = std::clamp(cursor.column, 1, kScreenColumns);
    // On a row the terminal does not show, the cursor is not shown either, rather than shown
    // where it is not.
    if (row > rows) {
        if (!cursorHidden_) out += kHideCursor;
        cursorHidden_ = true;
        return;
    }
    if (cursorHidden_) out += kShowCursor;
    cursorHidden_ = false;
    if (outRow_ == row && outColumn_ == column) return;
    out += cursorTo(row, column);
    outRow_ = row;
    outColumn_ = column;
}

void TerminalPresenter::showSizeNotice(TerminalSize size) {
    const std::string notice = "needs " + std::to_string(kScreenColumns) + "x" + std::to_string(kScreenRows) +
                               ", have " + std::to_string(size.columns) + "x" + std::to_string(size.rows);
    const int row = std::max(1, (size.rows + 1) / 2);
    // The notice is centred: "needs 80x25, have 60x20" has 23 characters, so in 60 columns it
    // starts at (60 - 23) / 2 + 1 = 19, in row 10 of 20. In a window narrower than the text it
    // starts at column 1.
    const int column = std::max(1, (size.columns - static_cast<int>(notice.size())) / 2 + 1);
    output_.write(std::string(cursorHidden_ ? kShowCursor : "") + kClear + cursorTo(row, column) + notice);
    cursorHidden_ = false;
    noticeShown_ = true;
    // The notice has overwritten the screen, so the next frame that fits must be drawn whole,
    // whatever frame_ still holds.
    frameValid_ = false;
    sgr_ = kReset;
    outRow_ = 0;
}

void TerminalPresenter::ringBell() { output_.write("\a"); }

void TerminalPresenter::showStatusLine(const std::string& text) {
    // The same text again leaves statusShown_ alone, so it causes no redraw; a new text is only
    // noted here and goes out with the next present.
    if (text == statusLine) return;
    statusLine = text;
    statusShown_ = false;
}

void TerminalPresenter::drawStatusLine(std::string& out) {
    statusShown_ = true;
    // A terminal that was never given a status line is left exactly as it was.
    if (statusLine.empty() && !statusDrawn_) return;
    statusDrawn_ = true;
    const std::string text = terminalSafeText(statusLine, kScreenColumns);
    // A terminal of 26 rows or more has room below the screen. The text is followed by an erase to
    // the end of the line, so that a shorter one leaves nothing of a longer one behind.
    if (size_.rows > kScreenRows) {
        out += cursorTo(kScreenRows + 1, 1) + kReset + text + "\x1b[K";
        sgr_ = kReset;
        outRow_ = 0;
        return;
    }
    if (!titleSaved_) out += "\x1b[22;0t";  // the terminal keeps its own title to give back
    titleSaved_ = true;
    out += "\x1b]2;" + text + "\x07";
}

// The title saved by drawStatusLine is taken back once. Clearing the status row is wrapped in a
// save and a restore of the cursor (ESC 7, ESC 8), which keeps the cursor where the last frame put
// it. Those literals are split because a digit right after the hex escape would be read as part of
// it.
void TerminalPresenter::restore() {
    if (titleSaved_) output_.write("\x1b[23;0t");
    titleSaved_ = false;
    // The status line belongs to the run: the row below the screen is left empty.
    if (statusDrawn_ && size_.rows > kScreenRows)
        output_.write(
            "\x1b"
            "7" +
            cursorTo(kScreenRows + 1, 1) + kReset +
            "\x1b[2K\x1b"
            "8");
    statusDrawn_ = false;
    output_.write(kPlainTerminal);
    sgr_ = kReset;
}
