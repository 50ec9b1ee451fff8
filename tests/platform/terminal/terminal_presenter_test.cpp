// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_presenter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/attribute_colours.h"
#include "platform/terminal/terminal_modes.h"

namespace {

// Compares the bytes a presenter sends with the cells of a video adapter: a full draw at first,
// then only what changed. The fake terminal gathers the writes in one string and reports a size
// that a test can alter between frames. The presenter remembers what it sent, so a test of a later
// frame first presents once and empties the string with take, then changes cells, cursor or size
// and presents again. The attribute and colour depth tables call their functions directly, without
// a terminal.
class FakeTerminal : public TerminalOutput {
public:
    void write(std::string_view bytes) override { written.append(bytes); }
    TerminalSize size() override { return terminalSize; }
    // Leaves the string empty, so the next call returns only what was written in between.
    std::string take() {
        std::string bytes;
        bytes.swap(written);
        return bytes;
    }
    std::string written;
    TerminalSize terminalSize{80, 25};
};

// The attributes are reset before the erase because many terminals fill the erased screen with the
// current background colour.
const std::string kClearScreen = "\x1b[0m\x1b[2J";

class TerminalPresenterTest : public ::testing::Test {
protected:
    // Positions are row first and count from 1. Leaving the cursor out sends it back to the top
    // left, so tests that want it elsewhere pass the same place each time.
    void show(CursorPosition cursor = {1, 1}) { presenter.present(video, cursor); }

    FakeTerminal terminal;
    // Has to come after the terminal: members are built in the order of declaration, and this one
    // is built with it.
    TerminalPresenter presenter{terminal, ColourDepth::sixteen};
    VideoAdapter video;
};

// Counts the characters (not bytes) of UTF-8 text outside control sequences.
int shownCharacters(const std::string& bytes) {
    int count = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Skips to the sequence's final byte, 0x40 to 0x7E, passing over the "[" that also lies in
        // that range; the loop's own step then moves past it. This fits sequences like ESC [ 1;1
        // H. A window title would end at its "]" and have its text counted, so use this on output
        // without one.
        if (bytes[i] == '\x1b') {
            while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E && bytes[i] != '[')) ++i;
            continue;
        }
        // UTF-8 continuation bytes have the top bits 10 and are left out, so a three-byte box
        // corner counts once.
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) ++count;
    }
    return count;
}

TEST_F(TerminalPresenterTest, FirstFrameClearsAndDrawsEveryCell) {
    video.putCell(1, 1, 'A', 0x4B);
    show();
    const std::string bytes = terminal.take();
    const std::string start = kClearScreen +
                              "\x1b[1;1H"
                              "\x1b[0;96;41m"
                              "A"
                              "\x1b[0;37;40m"
                              " ";
    EXPECT_EQ(bytes.substr(0, start.size()), start);
    // 80 times 25: blanks are sent as well.
    EXPECT_EQ(shownCharacters(bytes), 2000);
    // Row 2 starts with a cursor move, since the terminal's wrap after column 80 is not trusted.
    EXPECT_NE(bytes.find("\x1b[2;1H"), std::string::npos);
    // Six bytes are the length of the move to row 1, column 1: the cursor is placed after the last
    // cell.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "\x1b[1;1H");
}

// What counts is the cell's content, not that it was stored to. The cursor isn't sent again
// either, as it already stands where it is wanted.
TEST_F(TerminalPresenterTest, NothingChangedSendsNothing) {
    show();
    terminal.take();
    show();
    video.putCell(5, 5, ' ', 7);  // a store of what is already there
    show();
    EXPECT_EQ(terminal.take(), "");
}

// The cursor is asked for at the same place as before, but drawing the cell moved the terminal's
// own cursor to column 31, so it has to be put back.
TEST_F(TerminalPresenterTest, OneChangedCellSendsOnlyThatCell) {
    show({13, 1});
    terminal.take();
    video.putCell(7, 30, 'B', 0x0F);
    show({13, 1});
    EXPECT_EQ(terminal.take(),
              "\x1b[7;30H"
              "\x1b[0;97;40m"
              "B"
              "\x1b[13;1H");
}

// Each character sent moves the terminal's cursor one column on, so columns 28 and 29 need no
// move. A colour goes out only where the attribute differs from the last one sent.
TEST_F(TerminalPresenterTest, NeighbouringCellsShareTheMoveAndTheColour) {
    show({13, 1});
    terminal.take();
    video.putCell(9, 27, 'O', 0x0F);
    video.putCell(9, 28, 'K', 0x0F);
    video.putCell(9, 29, '!', 0x4E);
    show({13, 1});
    EXPECT_EQ(terminal.take(),
              "\x1b[9;27H"
              "\x1b[0;97;40m"
              "OK"
              "\x1b[0;93;41m"
              "!"
              "\x1b[13;1H");
}

// Values outside the screen are pulled to the nearest edge: column 81 to 80, row 30 to 25, column
// 0 to 1.
TEST_F(TerminalPresenterTest, CursorOnlyMoveAndClamping) {
    show({1, 1});
    terminal.take();
    show({13, 81});
    EXPECT_EQ(terminal.take(), "\x1b[13;80H");
    show({30, 0});
    EXPECT_EQ(terminal.take(), "\x1b[25;1H");
}

// The NUL is sent as a space although a blank already stood there: cells are compared by their
// character code, not by their look.
TEST_F(TerminalPresenterTest, CodePage437GoesOutAsUtf8) {
    show();
    terminal.take();
    video.putCell(1, 1, 0xDA, 0x07);
    video.putCell(1, 2, 0xAC, 0x07);
    video.putCell(1, 3, 0x01, 0x07);
    video.putCell(1, 4, 0x00, 0x07);
    show();
    // The cursor already stands at row 1, column 1: no move before the first cell.
    EXPECT_EQ(terminal.take(),
              "\xe2\x94\x8c"
              "\xc2\xbc"
              "\xe2\x98\xba"
              " "
              "\x1b[1;1H");
}

// The notice is 23 characters long and centred: (70 - 23) / 2 + 1 is column 24, and half of 20
// rows is row 10. While it stands, changed cells send nothing; the X goes out with the full redraw
// once the terminal has grown.
TEST_F(TerminalPresenterTest, SmallTerminalGetsANoticeUntilItGrows) {
    terminal.terminalSize = {70, 20};
    show();
    EXPECT_EQ(terminal.take(), kClearScreen +
                                   "\x1b[10;24H"
                                   "needs 80x25, have 70x20");
    EXPECT_TRUE(presenter.screenHidden());
    video.putCell(1, 1, 'X', 7);
    show();
    EXPECT_EQ(terminal.take(), "");
    terminal.terminalSize = {80, 25};
    show();
    const std::string bytes = terminal.take();
    EXPECT_EQ(bytes.substr(0, kClearScreen.size()), kClearScreen);
    EXPECT_EQ(shownCharacters(bytes), 2000);
    EXPECT_FALSE(presenter.screenHidden());
}

// One row short, the terminal shows rows 1 to 24 for as long as row 25 has nothing to show.
TEST_F(TerminalPresenterTest, EightyByTwentyFourShowsRows1To24WhileRow25IsBlank) {
    terminal.terminalSize = {80, 24};
    // Bright white spaces differ from the adapter's initial cells, so the row passes as blank by
    // its look and not because it was left untouched.
    for (int column = 1; column <= 80; ++column) video.putCell(25, column, ' ', 0x0F);
    video.putCell(24, 80, 'Z', 0x07);
    show({13, 1});
    std::string bytes = terminal.take();
    EXPECT_EQ(shownCharacters(bytes), 1920);
    EXPECT_NE(bytes.find("\x1b[24;1H"), std::string::npos);
    EXPECT_EQ(bytes.find("\x1b[25;"), std::string::npos) << "nothing goes to a row the terminal lacks";
    EXPECT_FALSE(presenter.screenHidden());

    video.putCell(25, 40, 'S', 0x0F);
    show({13, 1});
    // One visible character in row 25 takes the whole screen away. The notice is centred as
    // before: row 12, column 29.
    EXPECT_EQ(terminal.take(), kClearScreen +
                                   "\x1b[12;29H"
                                   "needs 80x25, have 80x24");
    EXPECT_TRUE(presenter.screenHidden());

    video.putCell(25, 40, 0x00, 0x4F);  // a blank, but on red: still something to see
    show({13, 1});
    EXPECT_EQ(terminal.take(), "");
    video.putCell(25, 40, ' ', 0x07);
    show({13, 1});
    bytes = terminal.take();
    EXPECT_EQ(shownCharacters(bytes), 1920);
    EXPECT_FALSE(presenter.screenHidden());
}

// The cursor isn't pulled up to row 24, where it would mark the wrong cell. Moves within the
// missing row send nothing, and on its return the cursor is switched on before it is placed.
TEST_F(TerminalPresenterTest, ACursorOnTheRowNotShownIsHiddenUntilItComesBack) {
    terminal.terminalSize = {80, 24};
    show({13, 1});
    terminal.take();
    show({25, 1});
    EXPECT_EQ(terminal.take(), "\x1b[?25l");
    show({25, 7});
    EXPECT_EQ(terminal.take(), "");
    show({10, 3});
    EXPECT_EQ(terminal.take(),
              "\x1b[?25h"
              "\x1b[10;3H");
}

TEST(LooksBlank, OnlyWhatShowsNothingButBlack) {
    struct Case {
        int character, attribute;
        bool mono;
        bool blank;
    };
    // In colour, a cell is blank if its character is 0x00, a space or 0xFF and its background is
    // black. The blink bit doesn't count as background, so 0x87 passes, but an A in black on black
    // does not. In monochrome the look decides: 0x17 has no visible background there, 0x00 hides
    // even an A, while 0x01 underlines and 0x70 reverses a space, so both show.
    const Case cases[] = {
        {' ', 0x07, false, true},  {' ', 0x0F, false, true},   {0x00, 0x0E, false, true}, {0xFF, 0x07, false, true},
        {' ', 0x87, false, true},  {' ', 0x17, false, false},  {' ', 0x70, false, false}, {'A', 0x07, false, false},
        {'A', 0x00, false, false}, {0xDB, 0x00, false, false}, {' ', 0x07, true, true},   {' ', 0x17, true, true},
        {'A', 0x00, true, true},   {' ', 0x01, true, false},   {' ', 0x09, true, false},  {' ', 0x70, true, false},
        {'A', 0x07, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looksBlank(static_cast<uint8_t>(c.character), static_cast<uint8_t>(c.attribute), c.mono), c.blank)
            << c.character << " in " << c.attribute << (c.mono ? " mono" : " colour");
}

// A larger terminal still gets 2000 cells, no more. Neither step changes a cell: a new size or
// invalidate alone makes the presenter forget what it sent.
TEST_F(TerminalPresenterTest, ResizeAndInvalidateRedrawEverything) {
    show();
    terminal.take();
    terminal.terminalSize = {120, 40};
    show();
    EXPECT_EQ(shownCharacters(terminal.take()), 2000);
    presenter.invalidate();
    show();
    EXPECT_EQ(shownCharacters(terminal.take()), 2000);
}

TEST_F(TerminalPresenterTest, MonochromeShowsNothingOfAHiddenCell) {
    video.fitMonochrome(true);
    show();
    terminal.take();
    // The hidden letter itself is never sent; a space takes its place.
    video.putCell(3, 3, 'H', 0x00);
    video.putCell(3, 4, 'U', 0x01);
    show();
    // The hidden cell has the plain look of the blanks sent last, so no colour change before it.
    EXPECT_EQ(terminal.take(),
              "\x1b[3;3H"
              " "
              "\x1b[0;4m"
              "U"
              "\x1b[1;1H");
}

// The host's status line: on row 26 when there is one, in the title otherwise; sent only
// when it changes, and never a control sequence from a file name.
TEST_F(TerminalPresenterTest, StatusLineBelowTheScreenOrInTheTitle) {
    terminal.terminalSize = {80, 26};
    show();
    terminal.take();
    presenter.showStatusLine("A: box1/0042.img, 42 of 300");
    show();
    EXPECT_EQ(terminal.take(),
              "\x1b[26;1H\x1b[0mA: box1/0042.img, 42 of 300\x1b[K"
              "\x1b[1;1H");
    show();
    EXPECT_EQ(terminal.take(), "");
    // The row is cleared between ESC 7 and ESC 8, which save and restore the cursor. The literals
    // are split after \x1b because the digit would otherwise be read as part of the hex escape.
    presenter.restore();
    EXPECT_EQ(terminal.take(),
              "\x1b"
              "7\x1b[26;1H\x1b[0m\x1b[2K\x1b"
              "8" +
                  std::string(kPlainTerminal))
        << "the row below the screen is left empty at the end";
    // Each control character or bad byte becomes one "?". C2 9B is a single character, the
    // one-byte form of ESC [, and so gives one mark, as do ESC, BEL and the invalid FF. The
    // harmless rest, such as "2J", stays as text.
    presenter.showStatusLine(
        "A: b\x1b]2;x\x07\xc2\x9b"
        "2J\xff.img, 1 of 2");
    show();
    EXPECT_EQ(terminal.take(), "\x1b[26;1H\x1b[0mA: b?]2;x??2J?.img, 1 of 2\x1b[K\x1b[1;1H");

    terminal.terminalSize = {80, 25};
    show();
    const std::string redrawn = terminal.take();
    // With no row to spare the text goes into the window title. The old title is pushed with 22;0t
    // before it is set, so that restore can bring it back with 23;0t.
    EXPECT_NE(redrawn.find("\x1b[22;0t\x1b]2;A: b?]2;x??2J?.img, 1 of 2\x07"), std::string::npos);
    presenter.restore();
    EXPECT_EQ(terminal.take(), std::string("\x1b[23;0t") + kPlainTerminal);
}

// Asked for no colour, the colour adapter's screen has the monochrome look; the cells are
// the same, only their look changes.
TEST(NoColourPresenter, ShowsTheMonochromeLook) {
    // The third argument asks for no colour. Of 0x4B only the intensity is left, as bold; 0x01
    // becomes an underline, and 0x00 hides its letter behind a space.
    FakeTerminal terminal;
    TerminalPresenter presenter{terminal, ColourDepth::trueColour, true};
    VideoAdapter video;
    presenter.present(video, {1, 1});
    terminal.take();
    video.putCell(2, 1, 'Q', 0x4B);
    video.putCell(2, 2, 'u', 0x01);
    video.putCell(2, 3, 'x', 0x00);
    presenter.present(video, {1, 1});
    EXPECT_EQ(terminal.take(),
              "\x1b[2;1H"
              "\x1b[0;1m"
              "Q"
              "\x1b[0;4m"
              "u"
              "\x1b[0m"
              " "
              "\x1b[1;1H");
    // Any non-empty value asks for no colour, even "0"; unset and empty do not.
    for (const auto& [value, asked] :
         {std::pair<const char*, bool>{nullptr, false}, {"", false}, {"1", true}, {"0", true}})
        EXPECT_EQ(noColourAsked(value), asked) << (value ? value : "unset");
}

// Nothing was presented and no status line shown, so restore sends only the plain state: default
// attributes, cursor visible, bracketed paste off.
TEST_F(TerminalPresenterTest, BellAndRestore) {
    presenter.ringBell();
    EXPECT_EQ(terminal.take(), "\a");
    presenter.restore();
    EXPECT_EQ(terminal.take(), "\x1b[0m\x1b[?25h\x1b[?2004l");
}

// The attribute is an int so that a failure message shows a number; a uint8_t would be printed as
// a character.
struct ColourCase {
    int attribute;
    const char* sixteen;
    const char* trueColour;
};

// PC and ANSI colour numbers have the bits for red and blue swapped. In 0x4B the background 4 is
// red, ANSI 1, hence 41; the foreground is cyan 3, ANSI 6, with the intensity bit, hence 96. Bit 7
// is blink and adds the 5. Colour 6 is brown in true colour, 170;85;0, not a dark yellow with
// equal red and green.
TEST(AttributeColours, ColourAdapter) {
    const ColourCase cases[] = {
        {0x07, "\x1b[0;37;40m", "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
        {0x0F, "\x1b[0;97;40m", "\x1b[0;38;2;255;255;255;48;2;0;0;0m"},
        {0x1F, "\x1b[0;97;44m", "\x1b[0;38;2;255;255;255;48;2;0;0;170m"},
        {0x4B, "\x1b[0;96;41m", "\x1b[0;38;2;85;255;255;48;2;170;0;0m"},
        {0x4E, "\x1b[0;93;41m", "\x1b[0;38;2;255;255;85;48;2;170;0;0m"},
        {0x01, "\x1b[0;34;40m", "\x1b[0;38;2;0;0;170;48;2;0;0;0m"},
        {0x16, "\x1b[0;33;44m", "\x1b[0;38;2;170;85;0;48;2;0;0;170m"},
        {0x35, "\x1b[0;35;46m", "\x1b[0;38;2;170;0;170;48;2;0;170;170m"},
        {0x70, "\x1b[0;30;47m", "\x1b[0;38;2;0;0;0;48;2;170;170;170m"},
        {0x8C, "\x1b[0;5;91;40m", "\x1b[0;5;38;2;255;85;85;48;2;0;0;0m"},
        {0xFA, "\x1b[0;5;92;47m", "\x1b[0;5;38;2;85;255;85;48;2;170;170;170m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colourSgr(static_cast<uint8_t>(c.attribute), ColourDepth::sixteen), c.sixteen) << c.attribute;
        EXPECT_EQ(colourSgr(static_cast<uint8_t>(c.attribute), ColourDepth::trueColour), c.trueColour) << c.attribute;
    }
}

// Background colours vanish, except that 0x70 is reverse video. Foreground 1 is underline, bit 3
// bold and bit 7 blink, so 0x81 gives 4;5. Neither bold nor blink makes a hidden cell visible:
// 0x08, 0x80 and 0x88 stay hidden like 0x00, but 0x10 does not.
TEST(AttributeColours, MonochromeAdapter) {
    const std::pair<int, const char*> cases[] = {
        {0x07, "\x1b[0m"},   {0x0F, "\x1b[0;1m"}, {0x01, "\x1b[0;4m"}, {0x09, "\x1b[0;1;4m"}, {0x70, "\x1b[0;7m"},
        {0x87, "\x1b[0;5m"}, {0x4B, "\x1b[0;1m"}, {0x1F, "\x1b[0;1m"}, {0xF0, "\x1b[0;7;5m"}, {0x81, "\x1b[0;4;5m"},
    };
    for (const auto& [attribute, sgr] : cases) EXPECT_EQ(monoSgr(static_cast<uint8_t>(attribute)), sgr) << attribute;
    for (int hidden : {0x00, 0x08, 0x80, 0x88}) EXPECT_TRUE(monoHidden(static_cast<uint8_t>(hidden)));
    for (int shown : {0x01, 0x07, 0x70, 0x10}) EXPECT_FALSE(monoHidden(static_cast<uint8_t>(shown)));
}

// "truecolor" or "24bit" wins over the terminal's name, even over "linux". Any other value here,
// such as "yes", leaves the choice to the name, and with both unset the answer is sixteen.
TEST(AttributeColours, DepthFromColortermAndTerm) {
    struct DepthCase {
        const char* colorterm;
        const char* term;
        ColourDepth depth;
    };
    const DepthCase cases[] = {
        {"truecolor", "xterm-256color", ColourDepth::trueColour},
        {"24bit", nullptr, ColourDepth::trueColour},
        {"truecolor", "linux", ColourDepth::trueColour},
        {"", "xterm-256color", ColourDepth::sixteen},
        {"yes", "tmux-256color", ColourDepth::sixteen},
        {nullptr, nullptr, ColourDepth::sixteen},
        {nullptr, "linux", ColourDepth::eight},
        {"", "vt220", ColourDepth::eight},
        {nullptr, "xterm-color", ColourDepth::eight},
        {nullptr, "linux-16color", ColourDepth::sixteen},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourDepthFor(c.colorterm, c.term), c.depth)
            << (c.colorterm ? c.colorterm : "unset") << " " << (c.term ? c.term : "unset");
}

// Without bright colours 90-97 the intense half of the palette is bold; backgrounds stay 40-47.
TEST(AttributeColours, EightColourTerminalsGetBoldForIntense) {
    // 0x4E has foreground 14, the intense form of brown 6, so it is sent as bold 33 where sixteen
    // colours would use 93. Blink comes before bold, as 0x8C shows.
    const std::pair<int, const char*> cases[] = {
        {0x07, "\x1b[0;37;40m"},   {0x0F, "\x1b[0;1;37;40m"}, {0x4B, "\x1b[0;1;36;41m"},   {0x4E, "\x1b[0;1;33;41m"},
        {0x1F, "\x1b[0;1;37;44m"}, {0x16, "\x1b[0;33;44m"},   {0x8C, "\x1b[0;5;1;31;40m"},
    };
    for (const auto& [attribute, sgr] : cases)
        EXPECT_EQ(colourSgr(static_cast<uint8_t>(attribute), ColourDepth::eight), sgr) << attribute;
}

}  // namespace

namespace {

// In a locale without the box-drawing characters the frames come from the terminal's
// line-drawing set, and no write leaves the terminal in that set.
TEST(TerminalPresenterLineDrawing, FramesInTheTerminalsSetWhichEveryWriteLeaves) {
    FakeTerminal terminal;
    VideoAdapter video;
    // The first string pairs the standard letters with this terminal's own: l, the top left
    // corner, is sent as A, and q, the horizontal line, as B. The others are the way in, the way
    // out and the preparation.
    TerminalPresenter presenter(terminal, ColourDepth::sixteen, false,
                                CellEncoding("ISO-8859-1", {"lAqB", "\x0e", "\x0f", "\x1b)0"}));
    video.putCell(1, 1, 0xDA, 0x07);
    video.putCell(1, 2, 0xC4, 0x07);
    video.putCell(1, 3, 0x84, 0x07);
    // A line in the very last cell makes the frame end inside the line-drawing set, where no later
    // character would cause the way out.
    video.putCell(25, 80, 0xC4, 0x07);
    presenter.present(video, {1, 1});
    const std::string first = terminal.take();
    // The preparation, three bytes long, goes out once, ahead of the first clear.
    EXPECT_EQ(first.substr(0, 3 + kClearScreen.size()), "\x1b)0" + kClearScreen);
    EXPECT_NE(first.find("\x1b[1;1H\x1b[0;37;40m\x0e"
                         "AB\x0f\xE4 "),
              std::string::npos);
    // Six bytes of cursor move and one to leave the set, in that order.
    EXPECT_EQ(first.substr(first.size() - 7), "\x1b[1;1H\x0f");
    video.putCell(7, 30, 0xC4, 0x07);
    presenter.present(video, {1, 1});
    // The set is entered afresh because the previous write left it, but the preparation and the
    // unchanged colour are not repeated.
    EXPECT_EQ(terminal.take(),
              "\x1b[7;30H\x0e"
              "B\x1b[1;1H\x0f");
}

}  // namespace
