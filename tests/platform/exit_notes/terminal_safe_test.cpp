// SPDX-License-Identifier: MIT
// The one rule for outside text on its way to a terminal: what could be a command is spelled
// out as \xNN, everything a terminal shows as text stays as it is.
#include "platform/exit_notes/terminal_safe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the escaping at three levels: whole strings through terminalSafe, single pieces through
// terminalPieceAt, and text of several lines through terminalSafeLines. The first two need no line
// structure, so a line feed is spelled out there, while the last lets it through.
TEST(TerminalSafe, ControlsAndBytesOfNoCharacterAreSpelledOut) {
    const struct {
        const char* what;
        // A std::string rather than a pointer, so that the "C0 and DEL" case can give its length,
        // 10, and carry a NUL past its first byte.
        std::string text;
        // A backslash in the input is not doubled, so the result cannot be turned back: a real ESC
        // and the four typed characters \x1b come out alike.
        std::string safe;
    } cases[] = {
        {"plain", "box/disk1.img: ZIP bad CRC", "box/disk1.img: ZIP bad CRC"},
        {"UTF-8 kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xbe \xc2\xa0",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xbe \xc2\xa0"},
        {"title and clear", "\x1b]0;TITLE\x07\x1b[2J fail.img", "\\x1b]0;TITLE\\x07\\x1b[2J fail.img"},
        {"C0 and DEL", std::string("a\0b\tc\nd\re\x7f", 10), "a\\x00b\\x09c\\x0ad\\x0de\\x7f"},
        {"C1 as UTF-8",
         "\xc2\x9b"
         "2J\xc2\x85",
         "\\xc2\\x9b2J\\xc2\\x85"},
        {"C1 as a byte",
         "\x9b"
         "2J",
         "\\x9b2J"},
        {"Latin-1", "caf\xe9", "caf\\xe9"},
        {"cut short", "\xe2\x82", "\\xe2\\x82"},
        {"overlong ESC", "\xc0\x9b", "\\xc0\\x9b"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a backslash stays", "C:\\x1b", "C:\\x1b"},
    };
    for (const auto& c : cases) EXPECT_EQ(terminalSafe(c.text), c.safe) << c.what;
}

TEST(TerminalSafe, PiecesAreWholeCharacters) {
    // Pieces start at 0 ("a"), 1 (two-byte é), 3 (U+009B in two bytes) and 5 (0xff, which UTF-8
    // never uses).
    const std::string text = "a\xc3\xa9\xc2\x9b\xff";
    EXPECT_EQ(terminalPieceAt(text, 0).length, 1u);
    EXPECT_TRUE(terminalPieceAt(text, 0).shown);
    EXPECT_EQ(terminalPieceAt(text, 1).length, 2u);
    EXPECT_TRUE(terminalPieceAt(text, 1).shown);
    EXPECT_EQ(terminalPieceAt(text, 3).length, 2u) << "a C1 control is one piece, shown as one '?'";
    EXPECT_FALSE(terminalPieceAt(text, 3).shown);
    EXPECT_EQ(terminalPieceAt(text, 5).length, 1u);
    EXPECT_FALSE(terminalPieceAt(text, 5).shown);
}

TEST(TerminalSafe, LinesKeepTheirLineFeeds) {
    EXPECT_EQ(terminalSafeLines("Avery 5160\x1b[2J\nHerma\t4226\n"), "Avery 5160\\x1b[2J\nHerma\\x094226\n");
    EXPECT_EQ(terminalSafeLines(""), "");
    // The carriage return is still spelled out, and no line feed is added at the end.
    EXPECT_EQ(terminalSafeLines("\n\r"), "\n\\x0d");
}

}  // namespace
