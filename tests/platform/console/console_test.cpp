// SPDX-License-Identifier: MIT
#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "tests/support/machine_fixture.h"

namespace {

// Each test drives the console functions and then reads the virtual PC's video memory, cursor and
// bell count. All start in text mode with colour 15 on 0, so a test that needs another colour sets
// it itself.
class ConsoleTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        selectTextMode0();
        setColour(15, 0);
    }
    void expectCursor(int row, int column) {
        EXPECT_EQ(cursorRow(), row);
        EXPECT_EQ(cursorColumn(), column);
    }
};

// An endColumn of 81 is a real state: the row is full and the cursor waits past its edge until
// more text or a line end comes.
struct WriteCase {
    const char* name;
    int row, column;
    int length;
    bool lineEnd;
    int textRow, textColumn;  // where the first character lands
    int endRow, endColumn;    // the cursor afterwards
};

TEST_F(ConsoleTest, FitWrapAndLineEnd) {
    // From column 70, 11 characters end at 80 and fit; 12 would end at 81, so the whole text moves
    // to row 20 and the cursor stops at 13. From column 1 moving gains nothing, so 100 characters
    // split into 80 and 20. A line end after exactly 80 goes to row 20, not 21.
    const WriteCase cases[] = {
        {"79 characters and a line end", 19, 1, 79, true, 19, 1, 20, 1},
        {"80 characters wait at the edge", 19, 1, 80, false, 19, 1, 19, 81},
        {"80 characters and a line end go one row down", 19, 1, 80, true, 19, 1, 20, 1},
        {"text that reaches column 80 exactly stays", 19, 70, 11, false, 19, 70, 19, 81},
        {"text that would pass column 80 starts on the next row", 19, 70, 12, false, 20, 1, 20, 13},
        {"at column 1 a long text wraps", 19, 1, 100, false, 19, 1, 20, 21},
        {"empty text with a line end", 5, 40, 0, true, 5, 40, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the clearing, an 'x' left by the case before could pass for this one's.
        pc().video.clear(15);
        moveCursor(c.row, c.column);
        writeText(std::string(static_cast<size_t>(c.length), 'x'), c.lineEnd);
        if (c.length > 0) {
            EXPECT_EQ(pc().video.charAt(c.textRow, c.textColumn), 'x');
        }
        expectCursor(c.endRow, c.endColumn);
    }
}

// The wrap is put off from one call to the next: the first text leaves the cursor at column 81,
// and the second one moves down before it draws.
TEST_F(ConsoleTest, TheCharacterAfterColumn80GoesToTheNextRow) {
    moveCursor(19, 1);
    writeText(std::string(80, 'a'), false);
    writeText("b", false);
    EXPECT_EQ(pc().video.charAt(20, 1), 'b');
    expectCursor(20, 2);
}

TEST_F(ConsoleTest, LineEndOnRow24ScrollsRows1To24AndKeepsRow25) {
    moveCursor(1, 1);
    writeText("top", false);
    moveCursor(2, 1);
    writeText("second", false);
    moveCursor(25, 1);
    writeText("status", false);
    moveCursor(24, 1);
    // The line end moves "second" from row 2 to 1 and "last" from 24 to 23, and leaves row 24
    // blank with the cursor on it.
    writeText("last", true);
    expectCursor(24, 1);
    EXPECT_EQ(rowText(1, 1, 6), "second");
    EXPECT_EQ(rowText(23, 1, 4), "last");
    EXPECT_EQ(rowText(24, 1, 4), "    ");
    EXPECT_EQ(rowText(25, 1, 6), "status");
}

TEST_F(ConsoleTest, BellsSoundAndDrawNothing) {
    moveCursor(19, 1);
    const auto before = pc().video.memory();
    // Bells take no column, and the line end moves the cursor without touching video memory.
    writeText("\a\a", true);
    EXPECT_EQ(bellCount(), 2);
    EXPECT_EQ(pc().video.memory(), before);
    expectCursor(20, 1);
}

TEST_F(ConsoleTest, ColourGivesTheAttributeOfWrittenText) {
    const struct {
        int fg, bg, attribute;
    } cases[] = {{15, 0, 0x0F}, {20, 1, 0x94}, {31, 1, 0x9F}, {0, 0, 0x00}, {14, 4, 0x4E}};
    // The low four bits are the foreground, the next three the background, and a foreground from
    // 16 up sets the top bit: 20 on 1 is 4 + 0x10 + 0x80 = 0x94.
    for (const auto& c : cases) {
        setColour(c.fg, c.bg);
        moveCursor(3, 3);
        writeText("Z", false);
        EXPECT_EQ(attrAt(3, 3), c.attribute) << c.fg << "/" << c.bg;
    }
    // The last case left background 4, hence 0x42.
    setColour(2);
    EXPECT_EQ(currentAttribute(), 0x42) << "the one-argument form keeps the background";
}

TEST_F(ConsoleTest, ColourOutsideTheTextScreensRangeIsAnIllegalFunctionCall) {
    for (int fg : {-1, 32, 255}) EXPECT_THROW(setColour(fg), PlatformFailure) << fg;
    EXPECT_THROW(setColour(1, 8), PlatformFailure);
    // The loop has shown that 32 throws; this second call is there to read the message.
    try {
        setColour(32);
    } catch (const PlatformFailure& f) {
        EXPECT_EQ(f.message(), "Illegal function call");
    }
}

TEST_F(ConsoleTest, TextModeIsKeptWhenAlreadySelected) {
    moveCursor(5, 5);
    writeText("keep", false);
    selectTextMode0();
    EXPECT_EQ(rowText(5, 5, 8), "keep");
    // From another mode the call does switch, and the text written before is gone.
    pc().video.setMode(1);
    selectTextMode0();
    EXPECT_EQ(pc().video.mode(), 3);
    EXPECT_EQ(rowText(5, 5, 8), "    ");
}

TEST_F(ConsoleTest, StandardOutputActsOnLineControls) {
    moveCursor(10, 5);
    // The carriage return goes to column 1 and the line feed one row down, so "cd" starts row 11
    // at its left edge.
    writeStandardOutput("ab\r\ncd\a");
    EXPECT_EQ(rowText(10, 5, 6), "ab");
    EXPECT_EQ(rowText(11, 1, 2), "cd");
    EXPECT_EQ(bellCount(), 1);
    expectCursor(11, 3);
}

TEST_F(ConsoleTest, KeysComeInTheOrderTypedWithoutEcho) {
    // An empty key in the script is a poll that finds nothing waiting, so the first read returns
    // an empty string.
    typeKey("");
    typeKeys("q");
    typeKey(pc_key::extended(pc_key::f1));
    const auto before = pc().video.memory();
    EXPECT_EQ(readKeyNoWait(), "");
    EXPECT_EQ(readKeyNoWait(), "q");
    // The length is given because the key's first byte is zero, where a plain C string would end.
    EXPECT_EQ(readKeyNoWait(), std::string("\0\x3b", 2));
    EXPECT_EQ(pc().video.memory(), before);
}

// Outside line entry (the menu, "Hit any key") a paste is refused whole, with one bell.
TEST_F(ConsoleTest, APasteOutsideLineEntryIsRefusedWithOneBell) {
    // The number marks the keys of one paste: "q" and the return share 1 and ring once, "b" with 2
    // rings again. The typed keys between them come through.
    pasteKeys("q\r", 1);
    typeKeys("d");
    pasteKeys("b", 2);
    typeKeys("e");
    const auto before = pc().video.memory();
    std::string taken;
    while (!keys->script.empty()) taken += readKeyNoWait();
    EXPECT_EQ(taken, "de");
    EXPECT_EQ(bellCount(), 2) << "one for each paste";
    EXPECT_EQ(pc().video.memory(), before);
}

TEST_F(ConsoleTest, APasteAlreadyInTheBufferGoesAtOnceAndTheKeysBehindItCome) {
    // These keys go straight into the buffer, not through the script. A single read drops both
    // keys of paste 3 with one bell and returns the typed one behind them.
    pc().keyboard.push("Q", 3);
    pc().keyboard.push("\x1b", 3);
    pc().keyboard.push("m");
    EXPECT_EQ(readKeyNoWait(), "m");
    EXPECT_EQ(bellCount(), 1);
}

}  // namespace
