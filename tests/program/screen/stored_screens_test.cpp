// SPDX-License-Identifier: MIT
#include "program/screen/stored_screens.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/console.h"
#include "tests/support/machine_fixture.h"

namespace {

// An attribute is the background times 16 plus the foreground. 31 is 1 times 16 plus 15, bright
// white on blue. 75, 78 and 79 share the red background 4 with foregrounds 11, 14 and 15, and 15
// alone is bright white on black.
constexpr int kPlain = 15, kEnterBox = 31, kTitle = 75, kFrame = 78, kKey = 79;

std::string repeat(int n, char c) { return std::string(static_cast<size_t>(n), c); }
// These are the horizontal and vertical line characters of the PC character set.
const char kH = '\xC4', kV = '\xB3';

class StoredScreenTest : public MachineTest {
protected:
    // The mode is selected first because showScreenImage does not set one and draws only in a mode
    // it supports.
    void show(ScreenImageRef image) {
        selectTextMode0();
        showScreenImage(image);
    }
    // Both ends of the column range are included.
    void expectAttrs(int row, int first, int last, int attribute) {
        for (int c = first; c <= last; ++c) EXPECT_EQ(attrAt(row, c), attribute) << "row " << row << " column " << c;
    }
    // Both stored screens carry this same block in rows 1 to 4. Its frame ends at column 79, which
    // is why the expected rows close with a blank for column 80.
    void expectTitleBlock() {
        EXPECT_EQ(rowText(1, 1, 25), "\xDA" + repeat(22, kH) + "[ ");
        EXPECT_EQ(rowText(1, 26, 55), "Quor-Vex version 1.0, Oct '92 ");
        EXPECT_EQ(rowText(1, 56, 80), "]" + repeat(22, kH) + "\xBF ");
        expectAttrs(1, 1, 25, kFrame);
        expectAttrs(1, 26, 55, kTitle);
        expectAttrs(1, 56, 79, kFrame);
        EXPECT_EQ(rowText(3, 25, 55), "Another Proud Marlowfen Project");
        for (int row = 2; row <= 3; ++row) {
            EXPECT_EQ(pc().video.charAt(row, 1), 0xB3);
            EXPECT_EQ(pc().video.charAt(row, 79), 0xB3);
            expectAttrs(row, 1, 79, kFrame);
        }
        EXPECT_EQ(rowText(4, 1, 80), "\xC0" + repeat(77, kH) + "\xD9 ");
        expectAttrs(4, 1, 79, kFrame);
    }
    void expectColumn80Blank() {
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(pc().video.charAt(row, 80), ' ') << row;
            EXPECT_EQ(attrAt(row, 80), kPlain) << row;
        }
    }
};

TEST_F(StoredScreenTest, MenuScreenTitleBlockAndFrames) {
    show(MenuScreen());
    expectTitleBlock();
    expectColumn80Blank();
    EXPECT_EQ(rowText(6, 1, 79), "\xDA" + repeat(77, kH) + "\xBF");
    EXPECT_EQ(rowText(13, 1, 79), "\xC0" + repeat(77, kH) + "\xD9");
    expectAttrs(6, 1, 79, kFrame);
    expectAttrs(13, 1, 79, kFrame);
    // These rows lie outside the frames and the Enter box, so they must be blank in both text and
    // attribute.
    for (int row : {5, 14, 19, 25}) {
        EXPECT_EQ(rowText(row), repeat(80, ' '));
        expectAttrs(row, 1, 80, kPlain);
    }
}

TEST_F(StoredScreenTest, MenuScreenFieldPanelRows) {
    show(MenuScreen());
    // Every label is padded to 15 characters, which keeps the value boxes aligned at columns 25 to
    // 37 and 58 to 70. The panel fields are later written between those brackets.
    const char* labels[6][2] = {
        {"[D]isk Drive   ", "[P]rint Quality"}, {"[F]ile Listing ", "[C]omment Data "},
        {"[H]eader Style ", "[N]ame of Disk "}, {"[L]abel Size   ", "[T]emplate Seq."},
        {"[M]ultiples    ", "[?] Help       "}, {"[S]ounds       ", "[Q]uit         "},
    };
    for (int i = 0; i < 6; ++i) {
        const int row = 7 + i;
        SCOPED_TRACE(row);
        const std::string expected = std::string(1, kV) + repeat(8, ' ') + labels[i][0] + "[" + repeat(11, ' ') + "]" +
                                     repeat(5, ' ') + labels[i][1] + "[" + repeat(11, ' ') + "]" + repeat(8, ' ') + kV +
                                     " ";
        EXPECT_EQ(rowText(row), expected);
        expectAttrs(row, 1, 10, kFrame);
        // The key letter follows the opening bracket at column 10, so column 11 alone has the
        // brighter attribute.
        EXPECT_EQ(attrAt(row, 11), kKey);
        expectAttrs(row, 12, 24, kFrame);
        expectAttrs(row, 25, 37, kPlain);
        // These cells are blank and kKey and kFrame share a background, so the difference cannot
        // be seen on the screen. It is still checked because the image stores it.
        expectAttrs(row, 38, 42, kKey);
        expectAttrs(row, 43, 43, kFrame);
        EXPECT_EQ(attrAt(row, 44), kKey);
        expectAttrs(row, 45, 45, kFrame);
        // Column 46 is the blank after "[?]" on row 11, and only that row stores the key attribute
        // there.
        expectAttrs(row, 46, 46, row == 11 ? kKey : kFrame);
        expectAttrs(row, 47, 57, kFrame);
        expectAttrs(row, 58, 70, kPlain);
        expectAttrs(row, 71, 78, kKey);
        EXPECT_EQ(attrAt(row, 79), kFrame);
    }
}

TEST_F(StoredScreenTest, MenuScreenEnterBox) {
    show(MenuScreen());
    EXPECT_EQ(rowText(15, 31, 48), "\xDA" + repeat(16, kH) + "\xBF");
    EXPECT_EQ(rowText(16, 31, 48), std::string(1, kV) + " Press ENTER To " + kV);
    EXPECT_EQ(rowText(17, 31, 48), std::string(1, kV) + "   Label Disk   " + kV);
    EXPECT_EQ(rowText(18, 31, 48), "\xC0" + repeat(16, kH) + "\xD9");
    for (int row = 15; row <= 18; ++row) {
        expectAttrs(row, 31, 48, kEnterBox);
        expectAttrs(row, 30, 30, kPlain);
        expectAttrs(row, 49, 49, kPlain);
    }
}

TEST_F(StoredScreenTest, ExitScreenTextAndAttributes) {
    show(ExitScreen());
    expectTitleBlock();
    expectColumn80Blank();
    EXPECT_EQ(rowText(6, 26, 53), "Thank You for using Quorvex!");
    EXPECT_EQ(rowText(9, 6, 74), "then pass it on to a friend.  If you have any problems or suggestions");
    for (int row = 5; row <= 25; ++row) expectAttrs(row, 1, 80, kPlain);
    for (int row : {5, 7, 11, 15, 25}) EXPECT_EQ(rowText(row), repeat(80, ' '));
    EXPECT_EQ(rowText(8, 1, 5), "     ");
    // Rows 8 and 10 are checked only for having some text between their margins, not for its
    // wording.
    EXPECT_NE(rowText(8, 6, 74), repeat(69, ' '));
    EXPECT_NE(rowText(10, 16, 64), repeat(49, ' '));
}

TEST_F(StoredScreenTest, ImagesHoldOnlyFramesAndPlainCharacters) {
    for (ScreenImageRef image : {MenuScreen(), ExitScreen()}) {
        // The image reference points at the first cell, just past a header of six bytes. The
        // header holds width, height and length in bytes as words with the low byte first, and the
        // length is 80 times 25 cells times 2 bytes, or 4000.
        EXPECT_EQ(image[-6] | image[-5] << 8, 80);
        EXPECT_EQ(image[-4] | image[-3] << 8, 25);
        EXPECT_EQ(image[-2] | image[-1] << 8, 4000);
        // Each cell is a character byte followed by its attribute byte, hence the step of two.
        for (int i = 0; i < 4000; i += 2) {
            const uint8_t ch = image[i], attr = image[i + 1];
            const bool frame = ch == 218 || ch == 191 || ch == 192 || ch == 217 || ch == 196 || ch == 179;
            EXPECT_TRUE(frame || (ch >= 32 && ch < 127)) << i;
            EXPECT_TRUE(attr == kPlain || attr == kEnterBox || attr == kTitle || attr == kFrame || attr == kKey) << i;
        }
    }
}

TEST_F(StoredScreenTest, ColourAdapterWaitsForRetraceMonochromeDoesNot) {
    show(MenuScreen());
    EXPECT_EQ(pc().video.cellStores(kColourSegment), 2000u);
    // Each of the 2000 cells is stored once on the colour adapter, with at least two status reads
    // per cell on average, so 4000 or more in total.
    EXPECT_GE(pc().video.statusReads(), 2u * 2000u);

    // The reset starts the counters again, and the monochrome adapter must be fitted before show
    // selects the mode.
    resetVirtualPc();
    pc().video.fitMonochrome(true);
    show(MenuScreen());
    EXPECT_EQ(pc().video.cellStores(kMonoSegment), 2000u);
    EXPECT_EQ(pc().video.cellStores(kColourSegment), 0u);
    EXPECT_EQ(pc().video.statusReads(), 0u);
    EXPECT_EQ(rowText(16, 32, 47), " Press ENTER To ");
}

TEST_F(StoredScreenTest, CursorAndColourAreUntouched) {
    selectTextMode0();
    // Colour and position are set to values the image does not use itself, so any change made
    // while drawing would be seen.
    setColour(3, 0);
    moveCursor(20, 33);
    showScreenImage(MenuScreen());
    EXPECT_EQ(cursorRow(), 20);
    EXPECT_EQ(cursorColumn(), 33);
    EXPECT_EQ(currentAttribute(), 3);
}

TEST_F(StoredScreenTest, UnsupportedModesReportAndLeaveTheScreenAlone) {
    // 0x83 is mode 3 with the high bit set. It is refused too, so the mode is compared with that
    // bit included.
    for (int mode : {0, 1, 4, 6, 0x13, 0x83}) {
        SCOPED_TRACE(mode);
        resetVirtualPc();
        pc().video.clear(7);
        pc().video.setMode(static_cast<uint8_t>(mode));
        moveCursor(10, 1);
        writeText("before", false);
        moveCursor(12, 1);
        // The snapshot is taken after "before" is written and the cursor is placed on row 12, so
        // the message is the only change that may follow.
        const auto before = pc().video.memory();
        showScreenImage(MenuScreen());
        EXPECT_EQ(rowText(12, 1, 22), "Unsupported Video Mode");
        EXPECT_EQ(cursorRow(), 13);
        EXPECT_EQ(cursorColumn(), 1);
        auto after = pc().video.memory();
        // Row 12 starts at byte 11 times 80 times 2, or 1760, and the message covers 22 cells or
        // 44 bytes. Those bytes are put back from the snapshot so that the rest of the memory can
        // be compared in one step.
        for (int c = 0; c < 22 * 2; ++c) after[(11 * 80) * 2 + c] = before[(11 * 80) * 2 + c];
        EXPECT_EQ(after, before) << "nothing but the message changed";
    }
}

TEST_F(StoredScreenTest, AnImageOfLengthZeroDrawsNothing) {
    std::array<uint8_t, 6 + 4000> empty{};
    // Width 80 and height 25 go into the low bytes of their words, while the length word stays
    // zero. The length alone must therefore stop the drawing, on both adapters.
    empty[0] = 80;
    empty[2] = 25;
    for (bool mono : {false, true}) {
        resetVirtualPc();
        pc().video.fitMonochrome(mono);
        pc().video.clear(7);
        const auto before = pc().video.memory();
        showScreenImage(empty.data() + 6);
        EXPECT_EQ(pc().video.memory(), before) << mono;
    }
}

TEST_F(StoredScreenTest, MenuWipesEverythingWrittenBefore) {
    selectTextMode0();
    for (int row = 1; row <= 25; ++row) {
        moveCursor(row, 1);
        // Row 25 gets 79 characters, so 1999 of the 2000 cells hold a # and the bottom right
        // corner is left unwritten.
        writeText(repeat(80, '#').substr(0, row == 25 ? 79 : 80), false);
    }
    showScreenImage(MenuScreen());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(row).find('#'), std::string::npos) << row;
}

}  // namespace
