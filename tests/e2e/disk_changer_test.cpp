// SPDX-License-Identifier: MIT
// A box of disks in the real program and a real terminal: a shell glob after --drive-a, the
// next disk after each print run, Ctrl-F4, the status line below the screen or in the title.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/file_and_shell_text.h"
#include "tests/support/tmux_session.h"

namespace {

class DiskChangerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-box-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        const std::string build = "cd " + shellQuoted(folder) + " && mkdir box &&" +
                                  " mkfs.fat -C -n DISKONE box/1.img 360 >/dev/null &&" +
                                  " mkfs.fat -C -n DISKTWO box/2.img 360 >/dev/null &&" +
                                  " mkfs.fat -C -n DISKTHREE box/3.img 360 >/dev/null";
        ASSERT_EQ(std::system(build.c_str()), 0) << "mkfs.fat builds the box";
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The glob is the shell's: the program gets the three names after --drive-a.
    std::string program() const {
        return "cd " + shellQuoted(folder) + " && " + QUORVEX_BINARY +
               " --sound=none --printer=labels.prn --drive-a box/*.img L1";
    }
    std::string printed() const { return readFile(folder + "/labels.prn"); }

    static void quit(TmuxSession& session) {
        session.sendKeys("q");
        int status = -1;
        ASSERT_TRUE(session.waitForExit(30000, &status)) << session.capture();
        EXPECT_EQ(status, 0);
    }

    std::string folder;
};

TEST_F(DiskChangerEndToEnd, EachPrintRunBringsTheNextDiskAndCtrlF4SkipsOne) {
    TmuxSession session(program(), 80, 26);
    ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
    EXPECT_TRUE(session.waitFor("A: box/1.img, 1 of 3", 5000)) << session.capture();
    session.sendKeys("Enter");
    ASSERT_TRUE(session.waitFor("A: box/2.img, 2 of 3", 10000)) << session.capture();
    EXPECT_NE(printed().find("DISKONE"), std::string::npos);

    session.sendKeys("C-F4");
    ASSERT_TRUE(session.waitFor("A: box/3.img, 3 of 3", 5000)) << session.capture();
    session.sendKeys("Enter");
    ASSERT_TRUE(session.waitFor("A: no disk, all 3 done", 10000)) << session.capture();
    const std::string labels = printed();
    EXPECT_NE(labels.find("DISKTHREE"), std::string::npos);
    EXPECT_EQ(labels.find("DISKTWO"), std::string::npos) << "Ctrl-F4 took disk 2 out unread";
    // Ctrl-F4 is the host's: it changed no setting of the menu (F4 alone would).
    EXPECT_EQ(session.capture().find("Not ready"), std::string::npos);

    session.sendKeys("Enter");
    ASSERT_TRUE(session.waitFor("Not ready reading drive A", 10000)) << session.capture();
    session.sendKeys("f");
    ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
    quit(session);
}

TEST_F(DiskChangerEndToEnd, WithoutA26thRowTheTitleTellsTheDisk) {
    TmuxSession session(program(), 80, 25);
    ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
    EXPECT_EQ(session.format("#{pane_title}"), "A: box/1.img, 1 of 3");
    session.sendKeys("b");  // blank labels read no disk: it stays in
    ASSERT_TRUE(session.waitFor("ENTER To", 10000));
    session.sendKeys("C-F4");
    // The blank label's run is told after the disk.
    const std::string title = "A: box/2.img, 2 of 3; 1 label went to labels.prn";
    for (int tries = 0; tries < 100 && session.format("#{pane_title}") != title; ++tries) ::usleep(50000);
    EXPECT_EQ(session.format("#{pane_title}"), title);
    quit(session);
}

}  // namespace
