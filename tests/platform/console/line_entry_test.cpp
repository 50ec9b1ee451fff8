// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/error_stop/error_stop.h"
#include "tests/support/machine_fixture.h"

namespace {

const std::string kHome = pc_key::extended(pc_key::home);
const std::string kEnd = pc_key::extended(pc_key::end);
const std::string kLeft = pc_key::extended(pc_key::left);
const std::string kRight = pc_key::extended(pc_key::right);
const std::string kIns = pc_key::extended(pc_key::insert);
const std::string kDel = pc_key::extended(pc_key::del);
const std::string kBs = "\b";
const std::string kEsc = "\x1b";

// The tests queue all keys first and then call readLine, which works through them up to the one
// that ends the entry. The returned line, the echo on the screen, the cursor and the bells are
// checked afterwards.
class LineEntryTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        selectTextMode0();
    }
    // Plain texts are typed character by character; keys of two bytes go as they are.
    void script(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            // The leading zero tells an extended key from a text of two characters such as "XY",
            // which has to be typed as two keys.
            if (key.size() == 2 && key[0] == '\0')
                typeKey(key);
            else
                typeKeys(key);
        }
    }
    // Adds the Enter that ends the entry, so the keys of a case must not end it themselves; the
    // returned line holds no line end.
    std::string enter(int row, int column, const std::vector<std::string>& keys) {
        moveCursor(row, column);
        script(keys);
        typeKey("\r");
        return readLine();
    }
};

struct EditCase {
    const char* what;
    std::vector<std::string> keys;
    std::string line;
};

TEST_F(LineEntryTest, EditingKeysShapeTheLine) {
    // In "inserts by default" two Lefts put the cursor on b, so X lands before it: aXbc. In "Ins
    // overwrites" X and Y replace a and b. Keys that would pass either end of the line leave the
    // cursor where it is.
    const EditCase cases[] = {
        {"plain", {"abc"}, "abc"},
        {"inserts by default", {"abc", kLeft, kLeft, "X"}, "aXbc"},
        {"Ins overwrites", {"abc", kHome, kIns, "XY"}, "XYc"},
        {"overwrite past the end appends", {"ab", kIns, "cd"}, "abcd"},
        {"Ins twice inserts again", {"abc", kHome, kIns, kIns, "X"}, "Xabc"},
        {"Backspace", {"abc", kBs}, "ab"},
        {"Backspace in the middle", {"abc", kLeft, kBs}, "ac"},
        {"Backspace at the start", {"abc", kHome, kBs}, "abc"},
        {"Del under the cursor", {"abc", kHome, kDel}, "bc"},
        {"Del at the end", {"abc", kDel}, "abc"},
        {"Home and End", {"bc", kHome, "a", kEnd, "d"}, "abcd"},
        {"Right stops at the end", {"ab", kHome, kRight, kRight, kRight, "c"}, "abc"},
        {"Left stops at the start", {"bc", kLeft, kLeft, kLeft, "a"}, "abc"},
        {"Esc clears", {"abc", kEsc, "d"}, "d"},
        {"other keys do nothing", {"a", pc_key::extended(pc_key::f1), pc_key::extended(pc_key::up), "\x01", "b"}, "ab"},
        {"tab and code page 437 letters are kept", {"a\t\x81\xAC"}, "a\t\x81\xAC"},
        {"empty", {}, ""},
    };
    for (const auto& c : cases) {
        // Each case gets a newly reset PC, and SetUp must follow to select the text mode again.
        resetVirtualPc();
        SetUp();
        EXPECT_EQ(enter(5, 1, c.keys), c.line) << c.what;
    }
}

TEST_F(LineEntryTest, EchoesAtTheCursorAndEndsOnTheNextRow) {
    writeText("Name?", false);
    // Two Lefts put the cursor on the second l, and Backspace takes the first one. The text behind
    // closes up and the column where the o stood is blanked. Enter in the middle still returns the
    // whole line.
    script({"hello", kLeft, kLeft, kBs});
    typeKey("\r");
    EXPECT_EQ(readLine(), "helo");
    EXPECT_EQ(rowText(1, 1, 11), "Name?helo  ");
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(LineEntryTest, EchoUsesTheCurrentColour) {
    setColour(14, 1);
    enter(3, 1, {"ab"});
    // 0x1E is background 1 in the high half and foreground 14 in the low half.
    EXPECT_EQ(attrAt(3, 1), 0x1E);
    EXPECT_EQ(attrAt(3, 2), 0x1E);
}

TEST_F(LineEntryTest, APromptThatFillsItsRowPutsTheLineOnTheNextOne) {
    struct FullRowCase {
        const char* what;
        std::string typed;
        int rowAfter;
    };
    // The prompt leaves the cursor at column 81 of row 5, so the line belongs to row 6 and Enter
    // ends on row 7. The empty line shows that the move to row 6 happens even when nothing is
    // echoed.
    const FullRowCase cases[] = {
        {"a typed line", "ab", 7},
        {"an empty line", "", 7},
    };
    for (const auto& c : cases) {
        resetVirtualPc();
        SetUp();
        moveCursor(5, 1);
        writeText(std::string(80, 'p'), false);
        script({c.typed});
        typeKey("\r");
        EXPECT_EQ(readLine(), c.typed) << c.what;
        // Padded to the three columns read, so leftovers behind the line would show.
        EXPECT_EQ(rowText(6, 1, 3), c.typed + std::string(3 - c.typed.size(), ' ')) << c.what;
        EXPECT_EQ(cursorRow(), c.rowAfter) << c.what;
        EXPECT_EQ(cursorColumn(), 1) << c.what;
    }
}

TEST_F(LineEntryTest, EscBlanksWhatWasShown) {
    // Esc has to blank all six columns and go back to the first; "xy" alone would cover just two.
    enter(3, 1, {"abcdef", kEsc, "xy"});
    EXPECT_EQ(rowText(3, 1, 7), "xy     ");
}

TEST_F(LineEntryTest, LongLineContinuesOnTheNextRowAndEditsAcrossIt) {
    // Ten characters from column 75: six on row 3, four on row 4.
    EXPECT_EQ(enter(3, 75, {"abcdefghij", kHome, kRight, kRight, kRight, kRight, kRight, kDel}), "abcdeghij");
    EXPECT_EQ(rowText(3, 75, 80), "abcdeg");
    EXPECT_EQ(rowText(4, 1, 4), "hij ");
    EXPECT_EQ(cursorRow(), 5);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(LineEntryTest, InsertingAtTheRowEndPushesOntoTheNextRow) {
    // "abc" fills columns 78 to 80; X goes in at column 80 and pushes c to the next row.
    EXPECT_EQ(enter(3, 78, {"abc", kLeft, "X"}), "abXc");
    EXPECT_EQ(rowText(3, 78, 80), "abX");
    EXPECT_EQ(rowText(4, 1, 2), "c ");
}

TEST_F(LineEntryTest, ScrollingAtRow24KeepsTheLineTogether) {
    moveCursor(3, 1);
    writeText("marker", false);
    moveCursor(25, 1);
    writeText("status", false);
    // Fifteen characters from column 70 of row 24: the line needs row 25's place, so rows
    // 1 to 24 scroll and the line's start moves up with them; Enter on row 24 scrolls again.
    moveCursor(24, 70);
    // Eleven characters fit on row 24 and four go on, so the first scroll moves the line's start
    // to row 23 and the marker from 3 to 2. Home and Del must follow that moved start. The scroll
    // at Enter brings them to rows 22 and 1, while row 25 stays.
    script({"ABCDEFGHIJKLMNO", kHome, kDel});
    typeKey("\r");
    EXPECT_EQ(readLine(), "BCDEFGHIJKLMNO");
    EXPECT_EQ(rowText(1, 1, 6), "marker");
    EXPECT_EQ(rowText(25, 1, 6), "status");
    EXPECT_EQ(rowText(22, 70, 80), "BCDEFGHIJKL");
    EXPECT_EQ(rowText(23, 1, 4), "MNO ");
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(LineEntryTest, AFullLineRefusesMoreWithTheBell) {
    const std::string full(255, 'x');
    // The line holds 255 characters; y and z are refused one by one, each with its bell.
    EXPECT_EQ(enter(1, 1, {full, "yz"}), full);
    EXPECT_EQ(bellCount(), 2);
    // Overwriting keeps the length, so it is still allowed.
    EXPECT_EQ(enter(10, 1, {full, kHome, kIns, "ab"}), "ab" + std::string(253, 'x'));
    // Still the two bells of the first entry: the count runs on, and filling the line a second
    // time rings nothing.
    EXPECT_EQ(bellCount(), 2);
}

struct BreakCase {
    const char* what;
    std::string key;
};

TEST_F(LineEntryTest, BreakWritesBreakAndEndsThroughTheErrorStop) {
    // Ctrl-Break comes as one key of two zero bytes, so its string is built with a length.
    for (const BreakCase& c : {BreakCase{"Ctrl-C", "\x03"}, BreakCase{"Ctrl-Break", std::string(2, '\0')}}) {
        resetVirtualPc();
        SetUp();
        moveCursor(10, 1);
        // Left puts the cursor on c, to show that *Break* is written behind the line and not over
        // it.
        script({"abc", kLeft});
        typeKey(c.key);
        // This key is for the error stop, which waits for one before it returns.
        typeKey("k");
        // Not a status the test accepts, so an entry that ends without a failure cannot pass.
        int status = -1;
        try {
            readLine();
            ADD_FAILURE() << c.what << " did not end the entry";
        } catch (const PlatformFailure& failure) {
            status = performErrorStop(failure, "QUORVEX");
        }
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_EQ(rowText(10, 1, 11), "abc*Break* ") << c.what;
        EXPECT_EQ(rowText(11), std::string(80, ' ')) << c.what;
        EXPECT_EQ(rowText(12, 1, 32), "Hit any key to return to system ") << c.what;
        EXPECT_TRUE(keys->script.empty()) << c.what << ": the error stop took its one key";
    }
}

// A paste is typing for a prompt, up to its first line end; nothing in it can end the
// program or edit what is there.
struct PasteCase {
    const char* what;
    std::string typedBefore;
    std::string pasted;
    std::string typedAfter;  // keys typed after the paste, read by the line if it is still open
    std::string line;
    int bells;
    std::string leftForTheMenu;  // what readKeyNoWait gets afterwards
};

// Each case queues typed keys, one paste and more typed keys, reads one line, and then drains what
// is left as the menu would.
TEST_F(LineEntryTest, APasteIsTypingUpToItsFirstLineEnd) {
    const std::string longPaste(300, 'p');
    // In the first case the return ends the line, the 30 b's go with a single bell, and the typed
    // d survives. In the last, 255 of 300 characters fit; the rest goes together with the pasted
    // return and q, so the typed return has to end the entry. Esc, Ctrl-C and Backspace act when
    // typed but are skipped in a paste.
    const PasteCase cases[] = {
        {"its line end ends the entry, the rest goes with one bell", "", "X\r" + std::string(30, 'b'), "d", "X", 1,
         "d"},
        {"a paste that ends at its line end rings nothing", "", "X\r", "d", "X", 0, "d"},
        {"without a line end it waits for Enter", "ab", "cd", "e\r", "abcde", 0, ""},
        {"its control keys do nothing, a tab is text", "", "A\x1b\x03\bB\tC\r", "", "AB\tC", 0, ""},
        {"more than the line holds: one bell, its line end goes too", "", longPaste + "\rq", "\r",
         std::string(255, 'p'), 1, ""},
    };
    for (const PasteCase& c : cases) {
        resetVirtualPc();
        SetUp();
        moveCursor(5, 1);
        typeKeys(c.typedBefore);
        pasteKeys(c.pasted, 1);
        typeKeys(c.typedAfter);
        EXPECT_EQ(readLine(), c.line) << c.what;
        // Runs until the script is empty, so a pasted key that outlived the line would show up
        // here or ring another bell.
        std::string after;
        while (!keys->script.empty()) after += readKeyNoWait();
        EXPECT_EQ(after, c.leftForTheMenu) << c.what;
        EXPECT_EQ(bellCount(), c.bells) << c.what;
    }
}

TEST_F(LineEntryTest, TheRestOfAPasteAlreadyInTheBufferGoesAtOnce) {
    moveCursor(5, 1);
    // Every character is pushed as a key of its own, all with the same paste number 7, so "nq"
    // counts as the rest of the paste that held "OK".
    for (char c : std::string("OK\rnq")) pc().keyboard.push(std::string(1, c), 7);
    pc().keyboard.push("d");
    EXPECT_EQ(readLine(), "OK");
    EXPECT_EQ(bellCount(), 1);
    // Taken from the buffer directly, not with readKeyNoWait, to show that readLine itself dropped
    // "nq" before it returned.
    EXPECT_EQ(pc().keyboard.take(), "d");
    EXPECT_EQ(rowText(5, 1, 3), "OK ");
    EXPECT_EQ(cursorRow(), 6);
}

}  // namespace
