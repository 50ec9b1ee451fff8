// SPDX-License-Identifier: MIT
// Shows the screen memory in a terminal with its own control sequences (xterm conventions).
// It keeps the frame it last sent and sends only the cells that changed since, on the main
// screen, so that the last screen stays in view after the program ends.
//
// A terminal of 80 x 24 shows rows 1 to 24 while row 25 looks blank (see looksBlank); a
// smaller one, or row 25 holding something, gets a notice of the size needed instead, and
// keys typed meanwhile are refused.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/display/presenter.h"
#include "platform/terminal/attribute_colours.h"
#include "platform/terminal/cell_encoding.h"
#include "platform/terminal/terminal_output.h"

// A cell shows nothing but black: a blank character (space, NUL, 255) on a black background,
// not underlined on a monochrome adapter, or a cell the monochrome adapter hides. The empty row
// 25 of the menu is blanks in bright white on black.
bool looksBlank(uint8_t character, uint8_t attribute, bool mono);

class TerminalPresenter : public Presenter {
public:
    // monochromeView: the monochrome adapter's look (bold, underline, reverse) whatever the
    // adapter, for a user who asks for no colour or a terminal that has none. encoding: how
    // the characters are written (UTF-8 unless the locale says otherwise).
    TerminalPresenter(TerminalOutput& output, ColourDepth depth, bool monochromeView = false,
                      CellEncoding encoding = {})
        : output_(output), depth_(depth), monochromeView_(monochromeView), encoding_(std::move(encoding)) {}

    void present(const VideoAdapter& video, CursorPosition cursor) override;
    void ringBell() override;
    // Plain colours, bracketed paste off; the cursor stays where the console left it.
    void restore() override;
    void showStatusLine(const std::string& text) override;
    // The terminal's contents are unknown (resized, resumed): the next present draws it all.
    void invalidate() { frameValid_ = false; }
    // The notice stands where the screen should be.
    bool screenHidden() const override { return noticeShown_; }

private:
    struct Cell {
        uint8_t character = 0;
        uint8_t attribute = 0;
        bool operator==(const Cell&) const = default;
    };
    static constexpr int kCells = kScreenColumns * kScreenRows;

    // 25 or 24 rows of the screen, or 0 when the terminal cannot show what the screen holds.
    static int rowsShown(const VideoAdapter& video, bool mono, TerminalSize size);
    void showSizeNotice(TerminalSize size);
    // Every cell of the rows shown, or only those that differ from the frame last sent.
    void drawCells(const VideoAdapter& video, int rows, bool mono, bool all, std::string& out);
    void drawCell(int row, int column, Cell cell, bool mono, std::string& out);
    void placeCursor(CursorPosition cursor, int rows, std::string& out);
    // On the row below the screen when the terminal has one, else in the terminal's title.
    void drawStatusLine(std::string& out);

    TerminalOutput& output_;
    ColourDepth depth_;
    bool monochromeView_;
    CellEncoding encoding_;
    bool lineDrawingOn_ = false;
    bool lineDrawingPrepared_ = false;
    std::array<Cell, kCells> frame_{};
    bool frameValid_ = false;
    bool frameMono_ = false;
    bool noticeShown_ = false;
    bool cursorHidden_ = false;
    TerminalSize size_{};
    uint64_t generation_ = 0;
    CursorPosition cursor_{};
    // Where the terminal's cursor is after the last byte sent; row 0 when unknown.
    int outRow_ = 0, outColumn_ = 0;
    std::string sgr_;          // the SGR last sent; empty when unknown
    bool statusShown_ = true;  // nothing to show at first
    bool statusDrawn_ = false;
    bool titleSaved_ = false;
};
