// SPDX-License-Identifier: MIT
// The prompts, the help screen and the command-line options through the real program in a
// real terminal (tmux).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/options/way_out_hints.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/screen_cells.h"
#include "tests/support/tmux_session.h"

namespace {

// Upper bound in milliseconds for each wait on the program; waitForBell() divides it by its 20 ms
// pause, giving 750 polls.
constexpr int kTimeoutMs = 15000;

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Each test gets its own folder and its own terminal session. start() must come before the other
// helpers, which use the session it creates. Labels go to a file in the folder, so a test can read
// back what was printed, or check that the file does not exist.
class PromptsInTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-prompts-XXXXXX").string();
        // mkdtemp() writes the final name over the X's in place, so it needs the string's own
        // writable buffer; folder is set only once that has worked.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The session goes before the folder, because its program prints into that folder.
        tmux.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // programOptions is appended unquoted, so one string can carry several options, as "s2 l3 p2"
    // does.
    void start(const std::string& programOptions, const std::string& firstText = "Label Disk", int rows = 25) {
        // A fixed TERM and no COLORTERM keep the colour codes that the tests compare independent
        // of the terminal the tests are run from.
        const std::string command = "env -u COLORTERM TERM=xterm-256color " + std::string(QUORVEX_BINARY) +
                                    " --sound=none --printer=" + printerFile() + " " + programOptions;
        tmux = std::make_unique<TmuxSession>(command, 80, rows);
        ASSERT_TRUE(tmux->waitFor(firstText, kTimeoutMs)) << tmux->capture();
    }
    // A key of the menu, then each line typed and ended with Enter.
    void answer(const std::string& menuKey, const std::vector<std::string>& lines) {
        tmux->sendKeys(menuKey);
        for (const std::string& line : lines) {
            // An empty line sends Enter alone, which is how a test leaves a line blank or takes a
            // question's default.
            if (!line.empty()) tmux->sendLiteral(line);
            tmux->sendKeys("Enter");
        }
    }
    void expectShown(const std::string& text) { EXPECT_TRUE(tmux->waitFor(text, kTimeoutMs)) << tmux->capture(); }
    // Works from the menu, where "q" ends the program. Tests that read the printer file afterwards
    // rely on the program having ended by then.
    void quit(int expectedStatus = 0) {
        tmux->sendKeys("q");
        int status = -1;
        ASSERT_TRUE(tmux->waitForExit(kTimeoutMs, &status)) << tmux->capture();
        EXPECT_EQ(status, expectedStatus);
    }
    std::string printerFile() const { return folder + "/labels.prn"; }

    std::string folder;
    std::unique_ptr<TmuxSession> tmux;
};

TEST_F(PromptsInTerminal, EachPromptFillsItsMenuField) {
    start("");
    // "abc" is no number and must leave the prompt open for a second answer; 2.6 then becomes 3.
    answer("m", {"abc", "2.6"});
    expectShown("[M]ultiples    [    3      ]");
    // The outer blanks and the quotes are dropped, while the comma and the blank inside stay in
    // the name.
    answer("n", {"  \"Big, Disk\"  "});
    expectShown("[N]ame of Disk [ Big, Disk ]");
    expectShown("[H]eader Style [  Manual   ]");
    // The blank second line is not counted: two lines with text make "2 Lines".
    answer("c", {"FIRST NOTE", "", "THIRD NOTE", "", "", ""});
    expectShown("[C]omment Data [  2 Lines  ]");
    expectShown("[F]ile Listing [ Comments  ]");
    // "n" turns down DISK 5 and the questions start again, so only TAPE 7 reaches the menu. The
    // header style moves on from Manual, set by the name above, to Sequence.
    answer("t", {"DISK", "5", "n", "TAPE", "7", "y"});
    expectShown("[T]emplate Seq.[TAPE 7     ]");
    expectShown("[H]eader Style [ Sequence  ]");
    quit();
}

TEST_F(PromptsInTerminal, APrintRunCarriesWhatWasTyped) {
    start("");
    answer("m", {"2"});
    answer("c", {"FIRST NOTE", "", "THIRD NOTE", "", "", ""});
    answer("t", {"DISK", "5", ""});
    expectShown("[T]emplate Seq.[DISK 5     ]");
    // Two runs of two copies make four labels. The serial advances once per run, not per copy: 5,
    // 5, 6, 6.
    tmux->sendKeys("b");
    tmux->sendKeys("b");
    quit();
    const std::string printed = readFile(printerFile());
    EXPECT_EQ(occurrences(printed, "DISK 5     "), 2u) << "two copies of the typed serial";
    EXPECT_EQ(occurrences(printed, "DISK 6     "), 2u) << "the next run counts on";
    EXPECT_EQ(occurrences(printed, "\x1bS0FIRST NOTE\r\n\x1bS0\r\n\x1bS0THIRD NOTE\r\n"), 4u)
        << "the empty comment line keeps its place";
}

// The text goes from FLOPY to FLOPPY (P put in before the Y), LOPPY (Home, then DC, tmux's name
// for Delete), LOPP (End, Backspace) and at last LOPPY!.
TEST_F(PromptsInTerminal, EditingKeysWorkInAPrompt) {
    start("");
    tmux->sendKeys("n");
    tmux->sendLiteral("FLOPY");
    tmux->sendKeys("Left");
    tmux->sendLiteral("P");
    tmux->sendKeys("Home");
    tmux->sendKeys("DC");
    tmux->sendKeys("End");
    tmux->sendKeys("BSpace");
    tmux->sendLiteral("Y!");
    tmux->sendKeys("Enter");
    expectShown("[N]ame of Disk [ LOPPY!    ]");
    quit();
}

TEST_F(PromptsInTerminal, OptionsGiveTheStartingMenu) {
    // Upper and lower case are mixed on purpose, and of the two drives given the later one, b:,
    // wins.
    start("s2 l3 p2 F3 h2 A: b: [4]");
    expectShown("[D]isk Drive   [    B:     ]     [P]rint Quality[   Extra   ]");
    expectShown("[F]ile Listing [ Comments  ]");
    expectShown("[H]eader Style [  Manual   ]");
    expectShown("[L]abel Size   [ 3\u00bd~ 2x2~  ]");
    expectShown("[S]ounds       [  Chimes   ]");
    const ScreenCells screen(tmux->capture(true));
    EXPECT_EQ(screen.at(7, 30).character, "B");
    // Colours are numbered as in DOS, where red is 4; ANSI counts red as 1, hence 31 and not 34.
    EXPECT_EQ(screen.at(7, 30).foreground, "31") << "colour 4 is red";
    quit();
}

TEST_F(PromptsInTerminal, HelpOverTheMenuThenTheMenuInTheColourGiven) {
    start("/? [2]", "Other useful commands");
    expectShown("    [#] Sets Menu Fields to Color #       P2  Sets Print Quality to Extra");
    const ScreenCells help(tmux->capture(true));
    EXPECT_EQ(help.at(17, 5).character, "O");
    // 97 is ANSI's bright white; the [2] on the command line colours the menu but not the help.
    EXPECT_EQ(help.at(17, 5).foreground, "97") << "help is in colour 15";
    tmux->sendKeys("F5");
    expectShown("Label Disk");
    EXPECT_EQ(tmux->capture().find("Other useful commands"), std::string::npos);
    const ScreenCells menu(tmux->capture(true));
    EXPECT_EQ(menu.at(7, 30).character, "A");
    EXPECT_EQ(menu.at(7, 30).foreground, "32") << "colour 2 is green";
    quit();
}

// A paste is typing for a prompt up to its first line end, and never a string of menu
// commands: the 30 b's after the line end would each have printed a blank label.
TEST_F(PromptsInTerminal, APasteIntoAPromptStopsAtItsLineEnd) {
    start("");
    tmux->sendKeys("n");
    // The prompt must be open before the paste is sent, since a paste at the menu is refused
    // whole. The menu's own "[N]ame" does not match "Name".
    expectShown("Name");
    tmux->paste("X\n" + std::string(30, 'b'));
    tmux->sendLiteral("D");  // typed after the paste: kept
    expectShown("[D]isk Drive   [    B:     ]");
    expectShown("[N]ame of Disk [ X         ]");
    EXPECT_TRUE(tmux->bellSeen()) << "the rest of the paste was refused";
    quit();
    EXPECT_FALSE(std::filesystem::exists(printerFile())) << readFile(printerFile()).size() << " bytes printed";
}

TEST_F(PromptsInTerminal, APasteAtTheMenuIsRefused) {
    start("");
    // Taken as typing, the first paste would end the program, and the second would print a label
    // and then name the disk X.
    tmux->paste("q");
    tmux->paste("bnX\n");
    // Keys are taken in order: the typed D shows that the pastes before it were passed over.
    tmux->sendLiteral("D");
    expectShown("[D]isk Drive   [    B:     ]");
    EXPECT_TRUE(tmux->bellSeen());
    EXPECT_EQ(tmux->capture().find("[ X "), std::string::npos) << "no name was asked for";
    quit();
    EXPECT_FALSE(std::filesystem::exists(printerFile()));
}

// Refused keys change nothing on the screen that a test could wait for, so the bell is polled
// instead.
bool waitForBell(TmuxSession& tmux) {
    for (int i = 0; i < kTimeoutMs / 20; ++i) {
        if (tmux.bellSeen()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The default window of most terminals: the menu, a prompt and a print run work as in 80x25,
// and the closing screen leaves the shell's prompt at row 15. Behind the notice of a window
// too small, keys are refused: "l" and Enter would have stepped the label size and printed.
TEST_F(PromptsInTerminal, EightyByTwentyFourWorksAndKeysBehindTheNoticeAreRefused) {
    start("", "Label Disk", 24);
    EXPECT_EQ(tmux->cursorRow(), 13);
    answer("n", {"X"});
    expectShown("[N]ame of Disk [ X         ]");
    tmux->sendKeys("b");
    // Keys are taken in order, so once drive B: shows, the "b" before it has been handled and the
    // file can be read while the program still runs.
    tmux->sendKeys("D");
    expectShown("[D]isk Drive   [    B:     ]");
    const std::string printed = readFile(printerFile());
    EXPECT_NE(printed.find('X'), std::string::npos) << "a blank label with the name";
    // With no bell up to here, the one awaited below must come from the keys refused behind the
    // notice.
    EXPECT_FALSE(tmux->bellSeen());

    tmux->resize(60, 20);
    expectShown("needs 80x25, have 60x20");
    tmux->sendKeys("l");
    tmux->sendKeys("Enter");
    EXPECT_TRUE(waitForBell(*tmux));
    tmux->resize(80, 24);
    expectShown("[L]abel Size   [ 5\u00bc~ 3x1~  ]");
    EXPECT_EQ(readFile(printerFile()), printed) << "nothing more was printed";

    quit();
    expectShown("Thank You for using Quorvex!");
    // The way out's notes begin where the closing screen leaves the cursor, at row 15.
    std::vector<std::string> notes = {"quorvex: 1 label in " + printerFile(),
                                      "quorvex: no disk in drive A: give one with --drive-a=IMAGE|FOLDER|DEVICE"};
    if (const std::string sample = sampleDiskFor(QUORVEX_BINARY); !sample.empty()) {
        // A line longer than the terminal goes on in the next row.
        const std::string trySample = "quorvex: try the sample disk: quorvex --drive-a=" + sample;
        // The pane is read row by row, so the note is cut at the 80 columns of the window: 100
        // characters would give rows of 80 and 20.
        for (size_t at = 0; at < trySample.size(); at += 80) notes.push_back(trySample.substr(at, 80));
    }
    std::istringstream pane(tmux->capture());
    std::vector<std::string> rows;
    // Trailing blanks are trimmed. For a blank row find_last_not_of() gives npos, and npos + 1
    // wraps to 0, which leaves an empty string.
    for (std::string row; std::getline(pane, row);) rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    // Guards the indexing below; screen row 15 is rows[14].
    ASSERT_GE(rows.size(), 14 + notes.size());
    for (size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(rows[14 + i], notes[i]);
    // The cursor rests on the row after the last note: two notes fill rows 15 and 16 and leave it
    // on 17.
    EXPECT_EQ(tmux->cursorRow(), 15 + static_cast<int>(notes.size()));
    EXPECT_EQ(tmux->cursorColumn(), 1);
}

TEST_F(PromptsInTerminal, CtrlCInAPromptEndsThroughTheErrorStop) {
    start("");
    tmux->sendKeys("m");
    tmux->sendLiteral("12");
    tmux->sendKeys("C-c");
    // The break mark follows the unfinished "12" directly, on the prompt's own line.
    expectShown("How Many Copies Of Each Label? 12*Break*");
    expectShown("Hit any key to return to system");
    tmux->sendKeys("x");
    int status = -1;
    ASSERT_TRUE(tmux->waitForExit(kTimeoutMs, &status)) << tmux->capture();
    EXPECT_EQ(status, 1);
}

}  // namespace
