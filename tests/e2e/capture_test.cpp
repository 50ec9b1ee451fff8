// SPDX-License-Identifier: MIT
// Reading a floppy through the real program in a real terminal: the empty drive's question,
// Retry once the image is there, and drive C: left clean on every end.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/file_and_shell_text.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// Drives the program by keystroke in a tmux session and then checks what it leaves on disk. Each
// test gets a fresh temporary folder, whose run subfolder serves as XDG_RUNTIME_DIR, so the
// private drive C: appears there and can be checked. A test waits for text on the screen before it
// sends the next key, and for the program's exit before it judges the status, the printed labels
// or the leftovers.
class CaptureEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvex-capture-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string must be writable and folder
        // may only be set from it afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The folder must exist before runFolderIsEmpty is called, because fs::is_empty throws on
        // a missing path.
        fs::create_directories(folder + "/run");
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed delete from throwing out of TearDown.
        fs::remove_all(folder, ignored);
    }
    // The options go into the shell command as they are, so callers must quote each path
    // themselves.
    std::string program(const std::string& options) const {
        return "cd " + shellQuoted(folder) + " && XDG_RUNTIME_DIR=" + shellQuoted(folder + "/run") +
               " TERM=xterm-256color " + QUORVEX_BINARY + " --sound=none " + options;
    }
    bool runFolderIsEmpty() const { return fs::is_empty(folder + "/run"); }
    std::string sample() const { return std::string(QUORVEX_SOURCE_DIR) + "/samples/sample-disk.img"; }

    std::string folder;
};

TEST_F(CaptureEndToEnd, EmptyDriveThenRetryAfterTheDiskIsIn) {
    const std::string image = folder + "/later.img";
    TmuxSession session(
        program("--drive-a=" + shellQuoted(image) + " --printer=" + shellQuoted(folder + "/labels.prn")));
    ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
    // Checked while the menu is up, so that the empty folder at the end proves a removal and not
    // that nothing was ever created.
    EXPECT_FALSE(runFolderIsEmpty()) << "the private drive C: exists while the program runs";
    session.sendKeys("Enter");
    ASSERT_TRUE(session.waitFor("Not ready reading drive A", 10000)) << session.capture();
    ASSERT_TRUE(session.waitFor("Abort, Retry, Fail?", 10000)) << session.capture();
    // The image is copied only after the question is on screen, to the very path --drive-a already
    // names, so the first read fails and the retry succeeds.
    fs::copy_file(sample(), image);
    session.sendKeys("r");
    ASSERT_TRUE(session.waitFor("ORCHARD 92", 15000)) << session.capture();
    session.sendKeys("q");
    int status = -1;
    ASSERT_TRUE(session.waitForExit(15000, &status)) << session.capture();
    EXPECT_EQ(status, 0);
    const std::string printed = readFile(folder + "/labels.prn");
    EXPECT_NE(printed.find("ORCHARD 92"), std::string::npos) << "the label carries the disk's name";
    EXPECT_NE(printed.find("BARN.FNT"), std::string::npos) << "and its files";
    EXPECT_TRUE(runFolderIsEmpty()) << "drive C: is removed at the end";
}

TEST_F(CaptureEndToEnd, FailLeavesAnEmptyListingAndUsersDriveCKeepsItsFiles) {
    const std::string driveC = folder + "/c";
    fs::create_directories(driveC);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program starts.
    std::ofstream(driveC + "/MINE.TXT") << "mine";
    TmuxSession session(
        program("--drive-c=" + shellQuoted(driveC) + " --printer=" + shellQuoted(folder + "/labels.prn")));
    ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
    session.sendKeys("Enter");
    ASSERT_TRUE(session.waitFor("Abort, Retry, Fail?", 10000)) << session.capture();
    session.sendKeys("f");
    ASSERT_TRUE(session.waitFor("ENTER To", 15000)) << session.capture();
    session.sendKeys("q");
    int status = -1;
    ASSERT_TRUE(session.waitForExit(15000, &status)) << session.capture();
    EXPECT_EQ(status, 0);
    // With a folder the user named, only the program's own entry has to go: the folder and
    // MINE.TXT stay.
    EXPECT_FALSE(fs::exists(driveC + "/QUORVEX.TMP"));
    EXPECT_EQ(readFile(driveC + "/MINE.TXT"), "mine");
}

TEST_F(CaptureEndToEnd, ErrorStopAlsoRemovesDriveC) {
    // The disk is readable but the printer file's folder does not exist, so the stop comes from
    // the output side.
    TmuxSession session(program("--drive-a=" + shellQuoted(sample()) +
                                " --printer=" + shellQuoted(folder + "/no-such-folder/labels.prn")));
    ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
    session.sendKeys("Enter");
    ASSERT_TRUE(session.waitFor("Hit any key to return to system", 15000)) << session.capture();
    session.sendKeys("x");
    int status = -1;
    ASSERT_TRUE(session.waitForExit(15000, &status)) << session.capture();
    EXPECT_TRUE(runFolderIsEmpty());
}

// A spooler that takes its time keeps the program busy handing the job over; a second ending
// signal then ends it at once (the first would let the run go on), and drive C: must still go.
TEST_F(CaptureEndToEnd, TerminatedWhileBusyStillRemovesDriveC) {
    const std::string pidFile = folder + "/pid";
    const std::string spooler = folder + "/slow-spooler";
    std::ofstream(spooler) << "#!/bin/sh\nsleep 20\ncat >/dev/null\n";
    // A file made by ofstream has no execute permission, and the program has to run this one as a
    // command.
    fs::permissions(spooler, fs::perms::owner_all);
    // The temporary folder's name has no blanks, so the command needs no quoting inside sh -c.
    TmuxSession session("sh -c 'echo $$ > " + pidFile + "; exec env XDG_RUNTIME_DIR=" + folder + "/run" +
                        " TERM=xterm-256color " + QUORVEX_BINARY + " --sound=none --drive-a=" + sample() +
                        " \"--printer=|" + spooler + "\"'");
    ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
    EXPECT_FALSE(runFolderIsEmpty());
    session.sendKeys("Enter");
    ASSERT_TRUE(session.waitFor("PRINTING", 15000)) << session.capture();
    // The shell writes its own process number and then uses exec, as env does in turn, so the
    // number in the file is that of the program itself.
    const int pid = std::stoi(readFile(pidFile));
    // Two different signals are sent because a second one of the same kind can merge with the
    // first while that is still pending.
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = -1;
    ASSERT_TRUE(session.waitForExit(15000, &status)) << session.capture();
    EXPECT_NE(status, 0);
    EXPECT_TRUE(runFolderIsEmpty()) << "drive C: is removed on a signal too";
}

}  // namespace
