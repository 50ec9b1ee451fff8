// SPDX-License-Identifier: MIT
#include "program/control/command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "program/control/command_tail.h"
#include "program/control/program.h"
#include "program/state/app_state.h"
#include "tests/support/machine_fixture.h"

namespace {

class CommandLineTest : public MachineTest {
protected:
    // Makes a fresh machine for each tail, so a table of cases can run in one test without
    // settings leaking from case to case. The tail must be in place before applyCommandLine reads
    // it.
    void start(const std::string& tail) {
        resetVirtualPc();
        SetUp();
        pc().commandTail = tail;
        applyCommandLine();
    }
};

// The cases fill these by position, not in the order of the letters in the tail: "s2 l3 p2" gives
// {"A:", 2, 1, 2, 1, 3}, with sound second, quality fourth and label size last.
struct Settings {
    const char* readDrive;
    int16_t soundType;
    int16_t listingMode;
    int16_t printQuality;
    int16_t headingStyle;
    int16_t labelSize;
};

struct TailCase {
    std::string tail;
    Settings settings;
};

constexpr Settings kDefaults{"A:", 1, 1, 1, 1, 1};

// When a letter comes with several numbers the highest wins, whatever the order: "S1S4" and "S3
// S1" give 4 and 3. B: likewise beats A:. Options are found inside other text, as in "XL2Y",
// numbers out of range are ignored, and a carriage return ends the tail, so "S2\rS3" gives 2.
TEST_F(CommandLineTest, OptionsAreFoundAnywhereInEitherCase) {
    const TailCase cases[] = {
        {"", kDefaults},
        {"s2 l3 p2", {"A:", 2, 1, 2, 1, 3}},
        {"S2 L3 P2", {"A:", 2, 1, 2, 1, 3}},
        {"S1S4", {"A:", 4, 1, 1, 1, 1}},
        {"S3 S1", {"A:", 3, 1, 1, 1, 1}},
        {"L4 L1", {"A:", 1, 1, 1, 1, 4}},
        {"A: B:", {"B:", 1, 1, 1, 1, 1}},
        {"B: A:", {"B:", 1, 1, 1, 1, 1}},
        {"A:", kDefaults},
        {"b:f3h2", {"B:", 1, 3, 1, 2, 1}},
        {"F2 H3 F1", {"A:", 1, 2, 1, 3, 1}},
        {"XL2Y", {"A:", 1, 1, 1, 1, 2}},
        {"S5 L9 P3 H0 F4", kDefaults},
        {"  S2\rS3", {"A:", 2, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        start(c.tail);
        EXPECT_EQ(AppState.readDrive, c.settings.readDrive) << c.tail;
        EXPECT_EQ(choiceNumber(AppState.soundType), c.settings.soundType) << c.tail;
        EXPECT_EQ(choiceNumber(AppState.listingMode), c.settings.listingMode) << c.tail;
        EXPECT_EQ(choiceNumber(AppState.printQuality), c.settings.printQuality) << c.tail;
        EXPECT_EQ(choiceNumber(AppState.headingStyle), c.settings.headingStyle) << c.tail;
        EXPECT_EQ(choiceNumber(AppState.labelSize), c.settings.labelSize) << c.tail;
        // A tail without a colour option leaves the start-up colour alone.
        EXPECT_EQ(AppState.menuColor, 15) << c.tail;
    }
}

struct ColourCase {
    std::string tail;
    int16_t menuColor;
};

// The text between the brackets is read as a number with its blanks skipped, so "1 2" is 12, and
// text that is no number is 0. Halves round to the even neighbour: 4.5 gives 4, 5.5 gives 6.
// Without a "[" the reading starts at the front of the tail, so "5]" is 5 but "L2 5]" is 0. A
// result outside 0 to 31 is dropped; -0.6 rounds to -1 and goes too.
TEST_F(CommandLineTest, ColourOptionReadingRules) {
    const ColourCase cases[] = {
        {"[4]", 4},
        {"[ 4 ]", 4},
        {"[4.4]", 4},
        {"[4.5]", 4},
        {"[4.6]", 5},
        {"[5.5]", 6},
        {"[1 2]", 12},
        {"[]", 0},
        {"[x]", 0},
        {"5]", 5},
        {"L2 5]", 0},
        {"]x[7", 0},
        {"S2[3]L1", 3},
        {"[0]", 0},
        {"[31]", 31},
        {"[20]", 20},
        {"[3]x[9]", 3},
        {"[&H1F]", 31},
        // A "[" with no "]" reads to the end of the tail.
        {"[7", 7},
        {"L3 [ 9", 9},
        {"[", 0},
        // No colour of the text screen: the start-up colour stays.
        {"[32]", 15},
        {"[-1]", 15},
        {"[-0.6]", 15},
        {"[99999]", 15},
        {"[1E30]", 15},
        {"", 15},
    };
    for (const auto& c : cases) {
        start(c.tail);
        EXPECT_EQ(AppState.menuColor, c.menuColor) << c.tail;
        // Colours from 16 up are the lower sixteen with the blink bit set: 20 becomes 4 with 0x80,
        // or 0x84.
        EXPECT_EQ(attrAt(7, 30), (c.menuColor & 15) | (c.menuColor >= 16 ? 0x80 : 0)) << c.tail;
    }
}

TEST_F(CommandLineTest, UnsortedStartsWithoutSortingAfterTheFirstDraw) {
    start("F2");
    EXPECT_EQ(AppState.listingMode, ListingMode::unsorted);
    EXPECT_EQ(AppState.sortListing, 0);
    EXPECT_EQ(rowText(8, 26, 35), " UnSorted ");
}

TEST_F(CommandLineTest, FirstDrawShowsTheOptionsInTextMode) {
    pc().video.setMode(0);
    start("L3 S3");
    EXPECT_EQ(pc().video.mode(), pc().video.textMode());
    // The byte AB is the one-half sign of the PC character set, so the size field begins with 3½.
    EXPECT_EQ(rowText(10, 26, 34), " 3\xAB~ 2x2~");
    EXPECT_EQ(rowText(12, 27, 35), " Buzzer  ");
}

// The first run has no key to give, so waiting for one throws and leaves the help on the screen to
// be looked at. The second run has a key and goes on to the menu.
TEST_F(CommandLineTest, HelpOverTheMenuInColour15ThenTheMenuInTheColourGiven) {
    resetVirtualPc();
    SetUp();
    pc().commandTail = "? [2]";
    try {
        applyCommandLine();
        FAIL() << "help did not wait for a key";
    } catch (const KeyScriptEnded&) {
    }
    EXPECT_EQ(rowText(17, 1, 51), "    Other useful commands while Quorvex is running:");
    // The help is still in colour 15 although the tail asks for 2; that colour shows only in the
    // second run.
    EXPECT_EQ(attrAt(17, 5), 15);
    // The help leaves these two rows uncovered. Their text is kept to compare with the finished
    // menu; the colours differ, so only characters can be matched.
    const std::string topRowUnderHelp = rowText(2);
    const std::string bottomRowUnderHelp = rowText(24);

    resetVirtualPc();
    SetUp();
    pc().commandTail = "/? [2]";
    typeKey("x");
    applyCommandLine();
    // The key that closed the help must be used up, or the menu would take it as a command.
    EXPECT_TRUE(keys->script.empty());
    EXPECT_NE(rowText(17, 1, 51), "    Other useful commands while Quorvex is running:");
    EXPECT_EQ(rowText(2), topRowUnderHelp) << "the menu was drawn under the help";
    EXPECT_EQ(rowText(24), bottomRowUnderHelp);
    EXPECT_EQ(AppState.menuColor, 2);
    EXPECT_EQ(attrAt(7, 30), 2);
}

// A step from 20 goes to 1, not 21: the key leaves the blinking range, which only the command line
// can reach here.
TEST_F(CommandLineTest, ColourKeyStepsOnFromTheColourGiven) {
    for (auto [tail, next] : {std::pair<std::string, int16_t>{"[4]", 5}, {"[0]", 1}, {"[20]", 1}}) {
        start(tail);
        handleMenuKey("a");
        EXPECT_EQ(AppState.menuColor, next) << tail;
    }
}

// Only the plain letters a to z are raised; the byte E4 passes unchanged.
TEST(CommandTailText, BlanksCutAndUpperCase) {
    EXPECT_EQ(commandTailText("   l1 s2 \xE4x"), "L1 S2 \xE4X");
    EXPECT_EQ(commandTailText(" [4]\r junk"), "[4]");
    EXPECT_EQ(commandTailText("     "), "");
}

}  // namespace
