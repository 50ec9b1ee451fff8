// Shows the screen memory in a terminal with its own control sequences (xterm conventions).
// It keeps the frame it last sent and sends only the cells that changed since, on the main
// screen, so that the last screen stays in view after the program ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/display/presenter.h"
#include "platform/terminal/attribute_colours.h"
#include "platform/terminal/terminal_output.h"

class TerminalPresenter : public Presenter {
public:
    TerminalPresenter(TerminalOutput& output, ColourDepth depth) : output_(output), depth_(depth) {}

    void present(const VideoAdapter& video, CursorPosition cursor) override;
    void ringBell() override;
    // Plain colours, bracketed paste off; the cursor stays where the console left it.
    void restore() override;
    void showStatusLine(const std::string& text) override;
    // The terminal's contents are unknown (resized, resumed): the next present draws it all.
    void invalidate() { frameValid_ = false; }

private:
    struct Cell {
        uint8_t character = 0;
        uint8_t attribute = 0;
        bool operator==(const Cell&) const = default;
    };
    static constexpr int kCells = kScreenColumns * kScreenRows;

    void showSizeNotice(TerminalSize size);
    // Every cell, or only those that differ from the frame last sent.
    void drawCells(const VideoAdapter& video, bool all, std::string& out);
    void drawCell(int row, int column, Cell cell, bool mono, std::string& out);
    void placeCursor(CursorPosition cursor, std::string& out);
    // On the row below the screen when the terminal has one, else in the terminal's title.
    void drawStatusLine(std::string& out);

    TerminalOutput& output_;
    ColourDepth depth_;
    std::array<Cell, kCells> frame_{};
    bool frameValid_ = false;
    bool frameMono_ = false;
    bool noticeShown_ = false;
    TerminalSize size_{};
    uint64_t generation_ = 0;
    CursorPosition cursor_{};
    // Where the terminal's cursor is after the last byte sent; row 0 when unknown.
    int outRow_ = 0, outColumn_ = 0;
    std::string sgr_;  // the SGR last sent; empty when unknown
    bool statusShown_ = true;  // nothing to show at first
    bool statusDrawn_ = false;
    bool titleSaved_ = false;
};
