// SPDX-License-Identifier: MIT
// The real program in a real terminal (tmux): the menu, its keys, the way out, and the
// terminal put back as it was found on every end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "host/options/way_out_hints.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/screen_cells.h"
#include "tests/support/tmux_session.h"

namespace {

constexpr int kTimeoutMs = 15000;

std::string programCommand(const std::string& colorterm = "") {
    std::string command = colorterm.empty() ? "env -u COLORTERM " : "env COLORTERM=" + colorterm + " ";
    return command + "TERM=xterm-256color " + QUORVEX_BINARY;
}

bool waitForFile(const std::string& path, int timeoutMs = kTimeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!readFile(path).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Polls until the cell shows the text; captures are taken while the program may be drawing.
bool waitForCells(TmuxSession& tmux, int row, int column, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    int count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ScreenCells(tmux.capture(true)).text(row, column, count) == text) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class MenuInTerminal : public ::testing::Test {
protected:
    void start(const std::string& colorterm = "", const std::string& arguments = "") {
        tmux = std::make_unique<TmuxSession>(programCommand(colorterm) + arguments);
        ASSERT_TRUE(tmux->waitFor("Label Disk", kTimeoutMs)) << tmux->capture();
    }
    ScreenCells cells() { return ScreenCells(tmux->capture(true)); }
    std::unique_ptr<TmuxSession> tmux;
};

struct CellLook {
    const char* what;
    int row, column;
    const char* character;
    const char* foreground;
    const char* background;
};

void expectLooks(const ScreenCells& screen, const std::vector<CellLook>& looks) {
    for (const auto& c : looks) {
        const CapturedCell cell = screen.at(c.row, c.column);
        EXPECT_EQ(cell.character, c.character) << c.what;
        EXPECT_EQ(cell.foreground, c.foreground) << c.what;
        EXPECT_EQ(cell.background, c.background) << c.what;
    }
}

TEST_F(MenuInTerminal, MenuAppearsCellForCellInSixteenColours) {
    start();
    const ScreenCells screen = cells();
    EXPECT_EQ(screen.text(1, 24, 33), "[ Quor-Vex version 1.0, Oct '92 ]");
    EXPECT_EQ(screen.text(3, 25, 31), "Another Proud Marlowfen Project");
    EXPECT_EQ(screen.text(7, 1, 37), "│        [D]isk Drive   [    A:     ]");
    EXPECT_EQ(screen.text(10, 43, 28), "[T]emplate Seq.[           ]");
    EXPECT_EQ(screen.text(15, 31, 18), "┌────────────────┐");
    EXPECT_EQ(screen.text(16, 31, 18), "│ Press ENTER To │");
    EXPECT_EQ(screen.text(17, 31, 18), "│   Label Disk   │");
    expectLooks(screen, {
                            {"frame corner, yellow on red", 1, 1, "┌", "93", "41"},
                            {"title text, light cyan on red", 1, 26, "Q", "96", "41"},
                            {"end of the title text", 1, 54, "2", "96", "41"},
                            {"key letter, bright white on red", 7, 11, "D", "97", "41"},
                            {"field label, yellow on red", 7, 12, "]", "93", "41"},
                            {"field box bracket, bright white on black", 7, 25, "[", "97", "40"},
                            {"field text in the menu colour", 7, 30, "A", "97", "40"},
                            {"blank after the Help label, bright white on red", 11, 46, " ", "97", "41"},
                            {"Enter box, bright white on blue", 16, 33, "P", "97", "44"},
                            {"Enter box frame", 15, 31, "┌", "97", "44"},
                        });
    EXPECT_EQ(tmux->cursorRow(), 13);
    EXPECT_EQ(tmux->cursorColumn(), 1);
}

TEST_F(MenuInTerminal, TrueColourWhereTheTerminalSaysSo) {
    start("truecolor");
    expectLooks(cells(), {
                             {"title text", 1, 26, "Q", "#55ffff", "#aa0000"},
                             {"frame", 6, 1, "┌", "#ffff55", "#aa0000"},
                             {"Enter box", 16, 33, "P", "#ffffff", "#0000aa"},
                             {"field box", 7, 25, "[", "#ffffff", "#000000"},
                         });
}

struct CyclingCase {
    const char* key;
    int row, column;
    const char* text;
};

TEST_F(MenuInTerminal, CyclingKeysStepTheirFields) {
    start();
    const CyclingCase steps[] = {
        {"D", 7, 30, "B:"},         {"d", 7, 30, "A:"},         {"F", 8, 26, " UnSorted "}, {"f", 8, 26, " Comments "},
        {"F", 8, 26, "  Sorted  "}, {"H", 9, 27, " Manual  "},  {"h", 9, 27, "Sequence "},  {"H", 9, 27, "Disk Name "},
        {"L", 10, 26, " 5¼~ 4x1~"}, {"l", 10, 26, " 3½~ 2x2~"}, {"L", 10, 26, " 5¼~ 5x1½"}, {"l", 10, 26, " 5¼~ 3x1~"},
        {"S", 12, 27, " Chimes  "}, {"s", 12, 27, " Buzzer  "}, {"S", 12, 27, " Silent  "}, {"s", 12, 27, "  Bell   "},
        {"P", 7, 60, "  Extra  "},  {"p", 7, 60, "  Draft  "},
    };
    for (const auto& step : steps) {
        tmux->sendLiteral(step.key);
        EXPECT_TRUE(waitForCells(*tmux, step.row, step.column, step.text)) << step.key << " " << step.text;
    }
}

TEST_F(MenuInTerminal, ColourKeyStepsTheMenuColour) {
    start();
    // The menu colour starts at 15 and passes over to 1 (blue), then 2 (green).
    const std::pair<const char*, const char*> steps[] = {{"A", "34"}, {"a", "32"}};
    for (const auto& [key, foreground] : steps) {
        tmux->sendLiteral(key);
        bool seen = false;
        for (int i = 0; i < 500 && !seen; ++i) {
            seen = cells().at(7, 30).foreground == foreground;
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(seen) << key;
        EXPECT_EQ(cells().at(7, 30).background, "40");
        EXPECT_EQ(cells().at(7, 25).foreground, "97") << "the box keeps the stored colour";
    }
}

TEST_F(MenuInTerminal, OtherKeysOnlyRedraw) {
    start();
    const std::string before = tmux->capture(true);
    for (const char* key : {"x", "7", "F1", "F12", "Up", "Home", "PageDown", "DC", "BSpace", "Tab", "C-c"})
        tmux->sendKeys(key);
    // A key that does change something shows that the ones before it were all handled.
    tmux->sendLiteral("D");
    ASSERT_TRUE(waitForCells(*tmux, 7, 30, "B:"));
    tmux->sendLiteral("D");
    ASSERT_TRUE(waitForCells(*tmux, 7, 30, "A:"));
    EXPECT_EQ(tmux->capture(true), before);
    int status = 0;
    EXPECT_FALSE(tmux->waitForExit(100, &status));
}

TEST_F(MenuInTerminal, QuitKeysLeaveTheClosingScreenAndExitZero) {
    for (const char* key : {"q", "Q", "Escape"}) {
        start("", " --drive-a=.");
        tmux->sendKeys(key);
        int status = -1;
        ASSERT_TRUE(tmux->waitForExit(kTimeoutMs, &status)) << key;
        EXPECT_EQ(status, 0) << key;
        const ScreenCells screen = cells();
        EXPECT_EQ(screen.text(6, 26, 28), "Thank You for using Quorvex!") << key;
        EXPECT_EQ(screen.text(1, 26, 30), "Quor-Vex version 1.0, Oct '92 ") << key;
        EXPECT_EQ(screen.text(16, 31, 18), std::string(18, ' ')) << key;
        EXPECT_EQ(tmux->cursorRow(), 15) << key;
        EXPECT_EQ(screen.text(15, 1, 80), std::string(80, ' ')) << key << ": nothing was said";
        EXPECT_EQ(tmux->cursorColumn(), 1) << key;
    }
}

// NO_COLOR asks for the monochrome look, the same the --mono adapter has: no colour at all.
TEST_F(MenuInTerminal, NoColorShowsTheMonochromeLook) {
    tmux = std::make_unique<TmuxSession>("NO_COLOR=1 " + programCommand());
    ASSERT_TRUE(tmux->waitFor("Label Disk", kTimeoutMs)) << tmux->capture();
    const std::string noColour = tmux->capture(true);
    expectLooks(ScreenCells(noColour), {
                                           {"title text", 1, 26, "Q", "39", "49"},
                                           {"frame corner", 1, 1, "┌", "39", "49"},
                                           {"Enter box", 16, 33, "P", "39", "49"},
                                       });
    tmux = std::make_unique<TmuxSession>(programCommand() + " --mono");
    ASSERT_TRUE(tmux->waitFor("Label Disk", kTimeoutMs)) << tmux->capture();
    EXPECT_EQ(tmux->capture(true), noColour);
    tmux = std::make_unique<TmuxSession>("NO_COLOR= " + programCommand());
    ASSERT_TRUE(tmux->waitFor("Label Disk", kTimeoutMs)) << tmux->capture();
    EXPECT_EQ(cells().at(1, 26).foreground, "96") << "an empty NO_COLOR asks for nothing";
}

// Started with no disk, the way out says how to give one and where the sample disk is.
TEST_F(MenuInTerminal, TheWayOutWithoutADiskSaysHowToGiveOne) {
    start();
    tmux->sendKeys("q");
    int status = -1;
    ASSERT_TRUE(tmux->waitForExit(kTimeoutMs, &status));
    EXPECT_EQ(status, 0);
    const ScreenCells screen = cells();
    EXPECT_EQ(screen.text(6, 26, 28), "Thank You for using Quorvex!");
    const std::string howTo = "quorvex: no disk in drive A: give one with --drive-a=IMAGE|FOLDER|DEVICE";
    EXPECT_EQ(screen.text(15, 1, static_cast<int>(howTo.size())), howTo);
    const std::string sampleDisk = sampleDiskFor(QUORVEX_BINARY);
    // A long path wraps the line at the 80th column.
    int rows = 0;
    if (!sampleDisk.empty()) {
        const std::string trySample = "quorvex: try the sample disk: quorvex --drive-a=" + sampleDisk;
        for (size_t at = 0; at < trySample.size(); at += 80, ++rows) {
            const std::string part = trySample.substr(at, 80);
            EXPECT_EQ(screen.text(16 + rows, 1, static_cast<int>(part.size())), part);
        }
    }
    EXPECT_EQ(tmux->cursorRow(), 16 + rows);
    EXPECT_EQ(tmux->cursorColumn(), 1);
}

// The status row below the screen says how to give a drive with no disk one, with the sample
// disk (the source tree's, for the program of the build tree), and where each print run's
// labels went; a terminal without a 26th row has it in its title.
TEST_F(MenuInTerminal, TheStatusRowSaysWhereThingsAre) {
    const std::string sample = sampleDiskFor(QUORVEX_BINARY);
    ASSERT_FALSE(sample.empty()) << "the build tree's program finds the sample disk";
    EXPECT_TRUE(sample == installedSampleDisk() ||
                sample == std::string(QUORVEX_SOURCE_DIR) + "/samples/sample-disk.img")
        << sample;
    tmux = std::make_unique<TmuxSession>(programCommand() + " --sound=none", 80, 26);
    ASSERT_TRUE(tmux->waitFor("Label Disk", kTimeoutMs)) << tmux->capture();
    // The row holds 80 columns, however deep the tree the sample lies in.
    const std::string noDisk = ("no disk: quorvex --drive-a=IMAGE (sample: " + sample + ")").substr(0, 80);
    ASSERT_TRUE(waitForCells(*tmux, 26, 1, noDisk)) << tmux->capture();
    tmux->sendKeys("q");
    int status = -1;
    ASSERT_TRUE(tmux->waitForExit(kTimeoutMs, &status));

    std::string folder = (std::filesystem::temp_directory_path() / "quorvex-status-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    for (const int rows : {26, 25}) {
        SCOPED_TRACE(rows);
        tmux = std::make_unique<TmuxSession>("cd " + shellQuoted(folder) + " && " + programCommand() +
                                                 " --sound=none --printer=labels.pdf --drive-a=" + shellQuoted(sample) +
                                                 " L3",
                                             80, rows);
        ASSERT_TRUE(tmux->waitFor("Label Disk", kTimeoutMs)) << tmux->capture();
        EXPECT_EQ(tmux->capture().find("no disk"), std::string::npos);
        tmux->sendKeys("Enter");
        const std::string went = "1 label went to labels.pdf";
        if (rows == 26) {
            EXPECT_TRUE(waitForCells(*tmux, 26, 1, went)) << tmux->capture();
        } else {
            bool titled = false;
            for (int tries = 0; tries < 300 && !titled; ++tries) {
                titled = tmux->format("#{pane_title}") == went;
                if (!titled) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            EXPECT_TRUE(titled) << tmux->format("#{pane_title}");
        }
        tmux->sendKeys("q");
        ASSERT_TRUE(tmux->waitForExit(kTimeoutMs, &status)) << tmux->capture();
        EXPECT_EQ(status, 0);
    }
    std::filesystem::remove_all(folder);
}

// A terminal that cannot move its cursor is refused before anything is drawn.
TEST_F(MenuInTerminal, ATerminalWithoutCursorMotionIsRefused) {
    for (const char* term : {"TERM=dumb", "-u TERM"}) {
        tmux = std::make_unique<TmuxSession>(std::string("env ") + term + " " + QUORVEX_BINARY + " 2>&1");
        int status = -1;
        ASSERT_TRUE(tmux->waitForExit(kTimeoutMs, &status)) << term;
        EXPECT_EQ(status, 2) << term;
        const std::string shown = tmux->capture(true);
        EXPECT_NE(shown.find("move its cursor"), std::string::npos) << term << shown;
        EXPECT_EQ(shown.find("\x1b["), std::string::npos) << term << ": nothing drawn";
    }
}

TEST_F(MenuInTerminal, SmallWindowShowsANoticeUntilItGrows) {
    tmux = std::make_unique<TmuxSession>(programCommand(), 60, 20);
    ASSERT_TRUE(tmux->waitFor("needs 80x25, have 60x20", kTimeoutMs)) << tmux->capture();
    tmux->resize(80, 24);
    // One row short is enough while row 25 is empty, as it is on the menu.
    ASSERT_TRUE(tmux->waitFor("Label Disk", kTimeoutMs)) << tmux->capture();
    EXPECT_TRUE(waitForCells(*tmux, 24, 1, " ")) << tmux->capture();
    tmux->resize(60, 20);
    ASSERT_TRUE(tmux->waitFor("needs 80x25, have 60x20", kTimeoutMs)) << tmux->capture();
    tmux->resize(80, 25);
    ASSERT_TRUE(tmux->waitFor("Label Disk", kTimeoutMs)) << tmux->capture();
    EXPECT_EQ(cells().at(1, 26).foreground, "96");
    EXPECT_EQ(tmux->capture().find("needs 80x25"), std::string::npos);
}

// The program run by a shell that notes the terminal's settings before and after it.
class TerminalRestore : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/quorvex-restore-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        tmux.reset();
        std::filesystem::remove_all(folder);
    }
    void startUnderShell(const std::string& arguments = "") {
        tmux.reset();
        for (const char* name : {"before", "pid", "code", "after", "pasted"}) std::filesystem::remove(file(name));
        tmux = std::make_unique<TmuxSession>("stty -g > " + file("before") + "; sh -c 'echo $$ > " + file("pid") +
                                             "; exec " + programCommand() + arguments + "'; echo $? > " + file("code") +
                                             "; stty -g > " + file("after") + "; exec cat -v > " + file("pasted"));
        ASSERT_TRUE(tmux->waitFor("Label Disk", kTimeoutMs)) << tmux->capture();
        ASSERT_TRUE(waitForFile(file("pid")));
        pid = std::stoi(readFile(file("pid")));
    }
    std::string file(const std::string& name) const { return folder + "/" + name; }
    // The pane's terminal settings as they are now.
    std::string paneSettings() {
        FILE* pipe = popen(("stty -g < " + tmux->format("#{pane_tty}")).c_str(), "r");
        char buffer[512] = {};
        if (pipe) {
            if (!fgets(buffer, sizeof buffer, pipe)) buffer[0] = 0;
            pclose(pipe);
        }
        return buffer;
    }
    void expectRestoredAfter(int signal) {
        ASSERT_TRUE(waitForFile(file("before")));
        const std::string before = readFile(file("before"));
        EXPECT_NE(paneSettings(), before) << "the program runs in raw mode";
        ASSERT_EQ(kill(pid, signal), 0);
        ASSERT_TRUE(waitForFile(file("after"))) << tmux->capture();
        EXPECT_EQ(readFile(file("after")), before) << signal;
        EXPECT_NE(std::stoi(readFile(file("code"))), 0) << signal;
    }

    // After the program, a paste reaches the shell's next command as plain text, without the
    // bracketed paste markers (cat -v would show them as ^[[200~).
    void expectPlainPasteAfterTheEnd(const std::string& what) {
        ASSERT_TRUE(waitForFile(file("after"))) << what << tmux->capture();
        tmux->paste("Z\n");
        ASSERT_TRUE(waitForFile(file("pasted"))) << what;
        EXPECT_EQ(readFile(file("pasted")), "Z\n") << what;
    }

    // True once the signal sent to the program is no longer pending: its handler has it.
    bool waitUntilTaken(int signal) {
        const unsigned long long bit = 1ULL << (signal - 1);
        for (int waited = 0; waited < kTimeoutMs; waited += 5) {
            std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
            bool pending = false;
            for (std::string line; std::getline(status, line);)
                if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0)
                    pending = pending || (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
            if (!pending) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The Enter box's foot, wherever the shell's lines have moved the screen, with the
    // menu's frame five rows above it, as the program left them.
    bool menuBottomIntactAbove(int signal) {
        const ScreenCells screen = cells();
        for (int row = 5; row < 25; ++row)
            if (screen.text(row, 31, 18) == "└────────────────┘") return screen.text(row - 5, 1, 4) == "└───";
        ADD_FAILURE() << "no Enter box after signal " << signal;
        return false;
    }
    ScreenCells cells() { return ScreenCells(tmux->capture(true)); }

    std::unique_ptr<TmuxSession> tmux;
    std::string folder;
    int pid = 0;
};

TEST_F(TerminalRestore, BracketedPasteIsOnWhileTheProgramRunsAndOffAfterEveryEnd) {
    startUnderShell();
    tmux->sendLiteral("q");
    expectPlainPasteAfterTheEnd("a normal end");
    for (int signal : {SIGTERM, SIGSEGV}) {
        startUnderShell();
        ASSERT_EQ(kill(pid, signal), 0);
        expectPlainPasteAfterTheEnd("signal " + std::to_string(signal));
    }
}

TEST_F(TerminalRestore, EndingSignalsPutTheTerminalBackAndReportFailure) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        startUnderShell();
        expectRestoredAfter(signal);
        // Ended by the signal itself, as the shell sees.
        EXPECT_EQ(std::stoi(readFile(file("code"))), 128 + signal);
        // The shell goes on below the screen, not over the menu's frame at row 13: the menu
        // stays whole, moved up only by the lines the shell wrote of the signal.
        EXPECT_EQ(tmux->cursorRow(), 25) << signal;
        EXPECT_EQ(tmux->cursorColumn(), 1) << signal;
        EXPECT_TRUE(menuBottomIntactAbove(signal)) << signal << tmux->capture();
    }
}

// A hangup is 129 wherever it finds the program: asleep at the menu's key wait, or busy
// (here waiting for a spooler that never ends its job), where the run would go on to its end
// and a second hangup ends it at once.
TEST_F(TerminalRestore, AHangUpEndsWithStatus129AtAKeyWaitAndWhileWorking) {
    startUnderShell();
    expectRestoredAfter(SIGHUP);
    EXPECT_EQ(std::stoi(readFile(file("code"))), 128 + SIGHUP) << "at the key wait";

    startUnderShell(" \"--printer=|echo started > " + file("spooling") + "; exec sleep 60\"");
    tmux->sendLiteral("B");
    ASSERT_TRUE(waitForFile(file("spooling"))) << tmux->capture();
    ASSERT_EQ(kill(pid, SIGHUP), 0);
    // Two hangups pending at once are one: the second is sent once the first was taken.
    ASSERT_TRUE(waitUntilTaken(SIGHUP));
    expectRestoredAfter(SIGHUP);
    EXPECT_EQ(std::stoi(readFile(file("code"))), 128 + SIGHUP) << "while working";
}

TEST_F(TerminalRestore, ACrashPutsTheTerminalBack) {
    startUnderShell();
    expectRestoredAfter(SIGSEGV);
    EXPECT_EQ(std::stoi(readFile(file("code"))), 128 + SIGSEGV);
}

TEST_F(TerminalRestore, CtrlZSuspendsWithTheTerminalBackAndResumesWithAFullRedraw) {
    startUnderShell();
    ASSERT_TRUE(waitForFile(file("before")));
    const std::string before = readFile(file("before"));
    tmux->sendKeys("C-z");
    bool cooked = false;
    for (int i = 0; i < 500 && !cooked; ++i) {
        cooked = paneSettings() == before;
        if (!cooked) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(cooked) << "suspended, the terminal is as it was found";
    // Leaving the screen moved everything up a row; the redraw after resuming puts it back.
    ASSERT_TRUE(waitForCells(*tmux, 14, 31, "┌────────────────┐"));
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    ASSERT_TRUE(waitForCells(*tmux, 15, 31, "┌────────────────┐")) << tmux->capture();
    EXPECT_NE(paneSettings(), before);
    tmux->sendLiteral("D");
    EXPECT_TRUE(waitForCells(*tmux, 7, 30, "B:"));
    tmux->sendLiteral("q");
    ASSERT_TRUE(waitForFile(file("after")));
    EXPECT_EQ(readFile(file("after")), before);
    EXPECT_EQ(std::stoi(readFile(file("code"))), 0);
}

}  // namespace
