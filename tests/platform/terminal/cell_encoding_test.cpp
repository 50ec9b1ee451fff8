// SPDX-License-Identifier: MIT
// The screen's characters in the user's character set: the locale's own where it has them,
// the terminal's line-drawing set for frames, an ASCII shape where neither has one.
#include "platform/terminal/cell_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const LineDrawingSet kXtermLines{"``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B", ""};

std::string shown(const CellEncoding& encoding, const std::vector<uint8_t>& characters) {
    std::string out;
    bool lineDrawing = false;
    for (const uint8_t c : characters) encoding.append(out, c, lineDrawing);
    if (lineDrawing) out += encoding.leaveLineDrawing();
    return out;
}

TEST(CellEncoding, EachCharacterInTheLocalesSetTheLineDrawingSetOrAnAsciiShape) {
    struct Case {
        const char* what;
        uint8_t character;
        std::string latin1;  // ISO-8859-1 with xterm's line drawing
        std::string ascii;   // ASCII with no line drawing
        std::string utf8;
    };
    const Case cases[] = {
        {"a letter", 'A', "A", "A", "A"},
        {"a umlaut", 0x84, "\xE4", "?", "\xC3\xA4"},
        {"one half", 0xAB, "\xBD", "?", "\xC2\xBD"},
        {"one quarter", 0xAC, "\xBC", "?", "\xC2\xBC"},
        {"middle dot", 0xFA, "\xB7", ".", "\xC2\xB7"},
        {"degree", 0xF8, "\xB0", "?", "\xC2\xB0"},
        {"top left corner", 0xDA, "\x1b(0l\x1b(B", "+", "\xE2\x94\x8C"},
        {"double horizontal", 0xCD, "\x1b(0q\x1b(B", "-", "\xE2\x95\x90"},
        {"double vertical", 0xBA, "\x1b(0x\x1b(B", "|", "\xE2\x95\x91"},
        {"light shade", 0xB0,
         "\x1b(0"
         "a\x1b(B",
         "#", "\xE2\x96\x91"},
        {"full block: not in xterm's set", 0xDB, "#", "#", "\xE2\x96\x88"},
        {"pi", 0xE3, "\x1b(0{\x1b(B", "?", "\xCF\x80"},
        {"smiling face", 0x01, "?", "?", "\xE2\x98\xBA"},
        {"nul shows a blank", 0x00, " ", " ", " "},
    };
    const CellEncoding latin1("ISO-8859-1", kXtermLines);
    const CellEncoding ascii("ANSI_X3.4-1968", {});
    const CellEncoding utf8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(latin1, {c.character}), c.latin1);
        EXPECT_EQ(shown(ascii, {c.character}), c.ascii);
        EXPECT_EQ(shown(utf8, {c.character}), c.utf8);
        EXPECT_EQ(shown(CellEncoding("UTF-8", kXtermLines), {c.character}), c.utf8);
    }
}

TEST(CellEncoding, TheLineDrawingSetIsEnteredOnceForARunOfLines) {
    const CellEncoding latin1("ISO-8859-1", kXtermLines);
    EXPECT_EQ(shown(latin1, {0xC9, 0xCD, 0xCD, 0xBB, 'A', 0x84, 0xC0, 0xC4}), "\x1b(0lqqk\x1b(BA\xE4\x1b(0mq\x1b(B");
    // A terminal's own letters for the set, and its own way in and out.
    const CellEncoding shifted("ISO-8859-1", {"lAqBxC", "\x0e", "\x0f", "\x1b)0"});
    EXPECT_EQ(shown(shifted, {0xDA, 0xC4, 0xBF, 0xB3}),
              "\x0e"
              "AB\x0f+\x0e"
              "C\x0f");
    EXPECT_EQ(shifted.prepareLineDrawing(), "\x1b)0");
}

}  // namespace
