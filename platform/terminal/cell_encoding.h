// SPDX-License-Identifier: MIT
// How the characters of code page 437 reach the user's terminal: as UTF-8, or in the locale's
// own character set, with the terminal's line-drawing set (terminfo's acsc) for the frames that
// set has no room for, and a plain ASCII stand-in where neither has the character.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The terminal's line-drawing set: terminfo's acsc pairs (a VT100 character, then the one the
// terminal wants for it) and the sequences that enter and leave the set.
struct LineDrawingSet {
    std::string pairs;
    std::string enter;
    std::string leave;
    std::string prepare;  // enacs: what makes the set ready to be entered, where it needs that
};

class CellEncoding {
public:
    // UTF-8, every character as the IBM glyph table has it.
    CellEncoding();
    // charset: a name iconv knows, such as nl_langinfo(CODESET) gives ("ISO-8859-1").
    CellEncoding(const std::string& charset, const LineDrawingSet& lineDrawing);

    // Appends the bytes that show the character, entering or leaving the line-drawing set as
    // it needs; lineDrawingOn is whether the terminal is in that set now.
    void append(std::string& out, uint8_t character, bool& lineDrawingOn) const;
    // What puts the terminal back into its ordinary set.
    const std::string& leaveLineDrawing() const { return leave_; }
    // Sent once before the first frame.
    const std::string& prepareLineDrawing() const { return prepare_; }

private:
    struct Glyph {
        std::string bytes;
        bool lineDrawing = false;
    };
    std::array<Glyph, 256> glyphs_;
    std::string enter_, leave_, prepare_;
};

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), as nl_langinfo names it.
std::string localeCharset();
