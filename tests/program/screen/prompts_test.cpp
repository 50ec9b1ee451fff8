// SPDX-License-Identifier: MIT
#include "program/screen/prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "program/control/program.h"
#include "program/screen/menu_panel.h"
#include "program/state/app_state.h"
#include "tests/support/machine_fixture.h"

namespace {

// The prompts are tested on top of a drawn menu. Keys are queued before a prompt is called,
// because the call returns only when it has read its answers. If the script runs dry while a
// prompt still waits, KeyScriptEnded is thrown.
class PromptsTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        selectTextMode0();
        refreshMenuPanel();
    }
    // Each text is one typed line ended by Enter.
    void typeLines(const std::vector<std::string>& lines) {
        // The carriage return stands for Enter. An empty string therefore still sends one key and
        // enters an empty line.
        for (const std::string& line : lines) typeKeys(line + "\r");
    }
    // Runs a prompt again on a fresh menu.
    void restart() {
        // A finished prompt leaves its text and a moved cursor behind, so loops need a new machine
        // and a new menu before the next case.
        resetVirtualPc();
        SetUp();
    }
};

// The lines are typed in order. Those before the last are refused, and the last one sets the
// copies.
struct CopiesCase {
    std::vector<std::string> lines;
    int16_t copies;
};

TEST_F(PromptsTest, CopiesTakesTheFirstValidNumber) {
    const CopiesCase cases[] = {
        {{"3"}, 3},          {{"2.6"}, 3},      {{""}, 0},         {{"-4"}, -4},
        {{"70000", "3"}, 3}, {{"abc", "5"}, 5}, {{"3,4", "0"}, 0}, {{"2 x", "abc", "7"}, 7},
    };
    for (const auto& c : cases) {
        restart();
        typeLines(c.lines);
        askCopies();
        EXPECT_EQ(AppState.copies, c.copies) << c.lines.front();
        // An empty script shows that the prompt read every line. Had it accepted an earlier line,
        // keys would be left over.
        EXPECT_TRUE(keys->script.empty()) << c.lines.front();
    }
}

TEST_F(PromptsTest, CopiesPromptStandsAtRow21Column25) {
    // No Enter follows, so the prompt is still reading when the script ends. The exception is
    // caught in order to look at the screen in the middle of an entry: the prompt takes 31 columns
    // from 25 to 55, the digits stand at 56 and 57, and the cursor waits at 58.
    typeKeys("12");
    try {
        askCopies();
    } catch (const KeyScriptEnded&) {
    }
    EXPECT_EQ(rowText(21, 25, 58), "How Many Copies Of Each Label? 12 ");
    EXPECT_EQ(cursorRow(), 21);
    EXPECT_EQ(cursorColumn(), 58);
}

TEST_F(PromptsTest, OverflowAndRedoThenAskAgainAtTheNewPlace) {
    // The first prompt starts at row 21, its two messages fill rows 22 and 23, and the second
    // prompt lands on row 24. From there the ends of the "abc" line, its message and the "3" line
    // each scroll once, which carries the first prompt to row 18. Repeated prompts start at column
    // 1 instead of 25.
    typeLines({"70000", "abc", "3"});
    askCopies();
    // Every line end on row 24 scrolls, so the dialogue has moved up three rows by the end.
    EXPECT_EQ(rowText(18, 25, 60), "How Many Copies Of Each Label? 70000");
    EXPECT_EQ(rowText(19, 1, 9), "Overflow ");
    EXPECT_EQ(rowText(20, 1, 16), "Redo from start ");
    EXPECT_EQ(rowText(21, 1, 35), "How Many Copies Of Each Label? abc ");
    EXPECT_EQ(rowText(22, 1, 16), "Redo from start ");
    EXPECT_EQ(rowText(23, 1, 33), "How Many Copies Of Each Label? 3 ");
    EXPECT_EQ(rowText(24), std::string(80, ' '));
    EXPECT_EQ(AppState.copies, 3);
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(PromptsTest, RedoWithoutOverflowForAWordAtTheCopiesPrompt) {
    typeLines({"abc", "1"});
    askCopies();
    // A single refusal takes one message row, so the second prompt stands on row 23 and nothing
    // has scrolled yet.
    EXPECT_EQ(rowText(22, 1, 16), "Redo from start ");
    EXPECT_EQ(rowText(23, 1, 32), "How Many Copies Of Each Label? 1");
}

// The expected name is written with its padding, because the stored name fills all eleven columns.
struct NameCase {
    std::vector<std::string> lines;
    std::string manualName;
};

TEST_F(PromptsTest, ManualNameIsElevenColumnsOfTheTypedText) {
    // The line is read as a text entry first and then padded or cut to eleven columns. Outer
    // spaces are gone before the padding unless quotes protect them, so " A, B " keeps its leading
    // blank. Lines with a bare comma or with text after a closing quote are refused, and the next
    // line is used.
    const NameCase cases[] = {
        {{"  DISK ONE  "}, "DISK ONE   "},
        {{"ABC"}, "ABC        "},
        {{"ABCDEFGHIJKLMNO"}, "ABCDEFGHIJK"},
        {{"\" A, B \""}, " A, B      "},
        {{"\"ab\"cd", "X"}, "X          "},
        {{"A,B", "C"}, "C          "},
        {{""}, "           "},
    };
    for (const auto& c : cases) {
        restart();
        typeLines(c.lines);
        askManualName();
        EXPECT_EQ(AppState.manualName, c.manualName) << c.lines.front();
    }
}

TEST_F(PromptsTest, ManualNamePromptAddsTheQuestionMark) {
    typeLines({"X"});
    askManualName();
    EXPECT_EQ(rowText(21, 25, 58), "Input Disk Name for ALL Labels ? X");
}

TEST_F(PromptsTest, CommentLinesKeepTheirPlacesAndCountTheFilledOnes) {
    typeLines({"", "SECOND", "", "", "FIFTH", ""});
    enterCommentLines();
    const std::vector<std::string> expected = {"", "SECOND", "", "", "FIFTH", ""};
    // CommentTable counts from 1 while the vector counts from 0. The empty places between SECOND
    // and FIFTH are kept, so the count of 2 does not tell which lines are filled.
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(CommentTable(k), expected[k - 1]) << k;
    EXPECT_EQ(AppState.commentLineCount, 2);
    EXPECT_EQ(AppState.listingMode, ListingMode::comments);
    EXPECT_EQ(rowText(20), "Line 6of6:" + std::string(70, ' ')) << "each prompt clears row 20 first";
}

TEST_F(PromptsTest, CommentRulerStandsUnderThePrompt) {
    typeKeys("abc");
    try {
        enterCommentLines();
    } catch (const KeyScriptEnded&) {
    }
    EXPECT_EQ(rowText(20), "Line 1of6:abc" + std::string(67, ' '));
    EXPECT_EQ(rowText(21), "         :........................................:.............:.............: ");
    EXPECT_EQ(rowText(22), "          Length of Comment Lines for  2x2~ label :  3x1~ label :  4x1~ label : ");
}

TEST_F(PromptsTest, SixEmptyCommentLinesCountNone) {
    // An old count is set beforehand to show that it is replaced by 0 and not added to. The
    // listing mode still changes to comments, and the panel then shows a blank field.
    AppState.commentLineCount = 4;
    typeLines({"", "", "", "", "", ""});
    enterCommentLines();
    EXPECT_EQ(AppState.commentLineCount, 0);
    EXPECT_EQ(AppState.listingMode, ListingMode::comments);
    refreshMenuPanel();
    EXPECT_EQ(rowText(8, 60, 68), std::string(9, ' '));
}

TEST_F(PromptsTest, SequencePreviewShowsTheTypedSerial) {
    typeLines({"DISK", "5", "Y"});
    askSequenceTemplate();
    EXPECT_EQ(rowText(21, 20, 57), "Define Label Name, Max 8 Letters:DISK ");
    EXPECT_EQ(rowText(22, 30, 54), "Begining Serial Number:5 ");
    EXPECT_EQ(rowText(23, 20, 63), "Label will appear as [DISK 5 ], OK {Y/N}? Y ");
    EXPECT_EQ(AppState.templateName, "DISK");
    // The name is the template followed by the number, whose sign place is a blank for 5 and a
    // minus for -2, giving "DISK 5" and "TAPE-2".
    EXPECT_EQ(AppState.sequenceName, "DISK 5");
    // The stored serial is one below the typed one, although the name already shows the typed
    // number.
    EXPECT_EQ(AppState.serialNumber, 4);
}

struct AnswerCase {
    std::string answer;
    bool asksAgain;
};

TEST_F(PromptsTest, OnlyNAsksForNameAndSerialAgain) {
    // The answer is compared without its outer blanks and in either case, and must be the single
    // letter N to start over. "No" and an empty line both accept the label.
    const AnswerCase cases[] = {
        {"N", true},  {"n", true}, {"Y", false},  {"y", false},  {"yes", false},
        {"x", false}, {"", false}, {"No", false}, {" n ", true},
    };
    for (const auto& c : cases) {
        restart();
        typeLines({"DISK", "5", c.answer});
        // The second round is queued only where it is expected. A wrong decision then shows up
        // either as keys left over or as a script that ends too soon.
        if (c.asksAgain) typeLines({"TAPE", "-2", "Y"});
        askSequenceTemplate();
        EXPECT_TRUE(keys->script.empty()) << c.answer;
        EXPECT_EQ(AppState.sequenceName, c.asksAgain ? "TAPE-2" : "DISK 5") << c.answer;
        EXPECT_EQ(AppState.serialNumber, c.asksAgain ? -3 : 4) << c.answer;
    }
}

TEST_F(PromptsTest, SerialBelowTheLowestWrapsToTheHighest) {
    // One below -32768 does not fit in 16 bits and wraps to 32767. The name is built from the
    // typed number and is not affected.
    typeLines({"X", "-32768", ""});
    askSequenceTemplate();
    EXPECT_EQ(AppState.sequenceName, "X-32768");
    EXPECT_EQ(AppState.serialNumber, 32767);
}

TEST_F(PromptsTest, HelpScreenWaitsForAnyKeyAndUsesItUp) {
    setColour(15);
    typeKey("");
    typeKey("");
    // An extended key such as F1 counts as one key press. It must end the wait by itself and leave
    // the "q" in the queue.
    typeKey(pc_key::extended(pc_key::f1));
    typeKey("q");
    showHelpScreen();
    const char* const rows[] = {
        "    [Command Line Parameters:]            L1  Selects Label Style 5\xAC~ 3x1~     ",
        "    A:  Selects A: Drive for Reading      L2  Selects Label Style 5\xAC~ 4x1~     ",
        "    B:  Selects B: Drive for Reading      L3  Selects Label Style 3\xAB~ 2x2~     ",
        "    F1  Sets File Listing as Sorted       L4  Selects Label Style 5\xAC~ 5x1\xAB~    ",
        "    F2  Sets File Listing as UnSorted     S1  Selects Sound Type Bell          ",
        "    F3  Sets File Listing to Comments     S2  Selects Sound Type Chimes        ",
        "    H1  Sets Label Heading to Disk Name   S3  Selects Sound Type Buzzer        ",
        "    H2  Sets Label Heading to Manual      S4  Selects Sound Type Quiet         ",
        "    H3  Sets Label Heading to Sequential  P1  Sets Print Quality to Draft      ",
        "    [#] Sets Menu Fields to Color #       P2  Sets Print Quality to Extra      ",
        "                                                                               ",
        "    Other useful commands while Quorvex is running:                            ",
        "    [A]lter Colors                                                             ",
        "    [B]lank Labels                                                             ",
    };
    for (int i = 0; i < 14; ++i) EXPECT_EQ(rowText(6 + i, 1, 79), rows[i]) << "row " << 6 + i;
    EXPECT_EQ(attrAt(6, 1), 15);
    EXPECT_EQ(cursorRow(), 20);
    EXPECT_EQ(cursorColumn(), 1);
    ASSERT_EQ(keys->script.size(), 1u) << "only the first key is used";
    EXPECT_EQ(keys->script.front().key, "q");
}

TEST_F(PromptsTest, MenuKeysOpenThePromptsAndThePanelShowsTheResult) {
    // The answers are queued before the menu key is handled, because handleMenuKey runs the whole
    // prompt before it returns. The later steps build on the state left by the earlier ones, and
    // the keys are given in both cases.
    typeLines({"12"});
    handleMenuKey("m");
    EXPECT_EQ(rowText(11, 28, 30), " 12");
    typeLines({"FLOPPY"});
    handleMenuKey("N");
    EXPECT_EQ(AppState.headingStyle, HeadingStyle::manual);
    EXPECT_EQ(rowText(9, 60, 69), "FLOPPY    ");
    typeLines({"a", "", "b", "", "", ""});
    handleMenuKey("c");
    EXPECT_EQ(rowText(8, 60, 68), " 2 Lines ");
    typeLines({"DISK", "5", "y"});
    handleMenuKey("T");
    EXPECT_EQ(AppState.headingStyle, HeadingStyle::sequence);
    EXPECT_EQ(rowText(10, 59, 64), "DISK 5");
    typeKey("z");
    handleMenuKey("?");
    EXPECT_TRUE(keys->script.empty()) << "help took its key";
}

}  // namespace
