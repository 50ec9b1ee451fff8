// SPDX-License-Identifier: MIT
#include "tests/support/screen_cells.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Turns captured terminal text into a grid of cells, each holding a character and the colours in
// force when it was printed. The constructor walks the capture byte by byte: a newline opens a
// row, applySgr folds a colour sequence into the current Look, and other text becomes cells
// stamped with that Look, which carries over from one row to the next. The lookups afterwards only
// read the finished grid.
struct Look {
    std::string foreground = "39";
    std::string background = "49";
    bool blink = false;
};

// The list starts with one zero, so an empty text (ESC [ m) gives {0}, which applySgr takes as a
// reset; "1;31" gives {1, 31}.
std::vector<int> parameters(const std::string& text) {
    std::vector<int> numbers{0};
    for (char c : text) {
        if (c == ';' || c == ':')
            numbers.push_back(0);
        else if (c >= '0' && c <= '9')
            numbers.back() = numbers.back() * 10 + (c - '0');
    }
    return numbers;
}

std::string hexColour(int r, int g, int b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r & 0xFF, g & 0xFF, b & 0xFF);
    return text;
}

void applySgr(const std::string& text, Look& look) {
    const std::vector<int> p = parameters(text);
    for (size_t i = 0; i < p.size(); ++i) {
        const int n = p[i];
        if (n == 0) {
            look = Look{};
        } else if (n == 5) {
            look.blink = true;
        } else if (n == 25) {
            look.blink = false;
        } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97) || n == 39) {
            look.foreground = std::to_string(n);
        } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107) || n == 49) {
            look.background = std::to_string(n);
        } else if ((n == 38 || n == 48) && i + 1 < p.size()) {
            std::string colour;
            // The bounds tests keep a colour cut short from reading past the list. Moving i over
            // the colour's own numbers keeps them from being taken as codes: the last 5 of 38;5;5
            // would otherwise turn blink on.
            if (p[i + 1] == 2 && i + 4 < p.size()) {
                colour = hexColour(p[i + 2], p[i + 3], p[i + 4]);
                i += 4;
            } else if (p[i + 1] == 5 && i + 2 < p.size()) {
                colour = "5;" + std::to_string(p[i + 2]);
                i += 2;
            }
            (n == 38 ? look.foreground : look.background) = colour;
        }
    }
}

}  // namespace

ScreenCells::ScreenCells(const std::string& capture) {
    Look look;
    rows_.emplace_back();
    for (size_t i = 0; i < capture.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(capture[i]);
        if (c == '\n') {
            rows_.emplace_back();
        } else if (c == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
            // The sequence ends at its first byte from 0x40 to 0x7E. Only m changes the look;
            // others are dropped, and one without an end swallows the rest of the capture.
            size_t end = i + 2;
            while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
            if (end < capture.size() && capture[end] == 'm') applySgr(capture.substr(i + 2, end - i - 2), look);
            i = end;
        } else if ((c & 0xC0) == 0x80 && !rows_.back().empty()) {
            // A UTF-8 continuation byte (10xxxxxx) joins the cell its lead byte opened, so the
            // columns count characters, not bytes.
            rows_.back().back().character += static_cast<char>(c);
        } else {
            rows_.back().push_back(
                {std::string(1, static_cast<char>(c)), look.foreground, look.background, look.blink});
        }
    }
}

CapturedCell ScreenCells::at(int row, int column) const {
    // Tested before the cast, since a row of 0 or less would become a huge index.
    if (row < 1 || static_cast<size_t>(row) > rows_.size()) return {" ", "39", "49", false};
    const auto& cells = rows_[static_cast<size_t>(row - 1)];
    if (column < 1 || static_cast<size_t>(column) > cells.size()) return {" ", "39", "49", false};
    return cells[static_cast<size_t>(column - 1)];
}

std::string ScreenCells::text(int row, int first, int count) const {
    std::string result;
    for (int column = first; column < first + count; ++column) result += at(row, column).character;
    return result;
}
