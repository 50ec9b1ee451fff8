// SPDX-License-Identifier: MIT
// The menu ended by SIGTERM, as a batch is: a print run under way finishes, the document
// keeps every run, and the closing lines say how far the stack got before the signal ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/document_probe.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/tmux_session.h"

namespace {

constexpr int kTimeoutMs = 20000;

class MenuEndedBySignal : public ::testing::Test {
protected:
    // The program in folder() on the folder drives D1 ... Dn, its process id in "pid" and its
    // standard error in "err"; the row below the screen shows the disk changer's status.
    void start(int disks, const std::string& printer) {
        std::string drives;
        for (int i = 1; i <= disks; ++i) {
            const std::string name = "D" + std::to_string(i);
            std::filesystem::create_directory(folder.file(name));
            std::ofstream(folder.file(name + "/README.TXT")) << "x";
            drives += " --drive-a=" + name;
        }
        std::ofstream(folder.file("run"))
            << "echo $$ > pid\nexec env TERM=xterm-256color " << QUORVEX_BINARY << " --sound=none" << drives << " "
            << shellQuoted("--printer=" + printer) << " 2> err\n";
        tmux = std::make_unique<TmuxSession>("cd " + shellQuoted(folder.path().string()) + " && sh ./run", 80, 26);
        ASSERT_TRUE(tmux->waitFor("ENTER To", kTimeoutMs)) << tmux->capture();
        ASSERT_TRUE(waitForFile("pid"));
    }
    bool waitForFile(const std::string& name) {
        for (int waited = 0; waited < kTimeoutMs; waited += 10) {
            if (!readFile(folder.file(name)).empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void terminate() { ASSERT_EQ(kill(std::stoi(readFile(folder.file("pid"))), SIGTERM), 0); }
    int exitStatus() {
        int status = -1;
        EXPECT_TRUE(tmux->waitForExit(kTimeoutMs, &status)) << tmux->capture();
        return status;
    }
    // The disk names the document's labels head, in order.
    std::vector<std::string> headingsIn(const std::string& pdf) {
        std::vector<std::string> out;
        for (const escp_probe::Word& word : escp_probe::words(folder.file(pdf)))
            if (word.text.size() == 2 && word.text[0] == 'D') out.push_back(word.text);
        return out;
    }

    escp_probe::TempFolder folder;
    std::unique_ptr<TmuxSession> tmux;
};

TEST_F(MenuEndedBySignal, BetweenRunsTheDocumentHoldsEveryRunAndTheEndSaysHowFarItGot) {
    start(3, "labels.pdf");
    tmux->sendKeys("Enter");
    ASSERT_TRUE(tmux->waitFor("A: D2, 2 of 3", kTimeoutMs)) << tmux->capture();
    tmux->sendKeys("Enter");
    ASSERT_TRUE(tmux->waitFor("A: D3, 3 of 3", kTimeoutMs)) << tmux->capture();
    terminate();
    EXPECT_EQ(exitStatus(), 128 + SIGTERM);
    EXPECT_EQ(headingsIn("labels.pdf"), (std::vector<std::string>{"D1", "D2"}));
    EXPECT_EQ(readFile(folder.file("err")),
              "quorvex: 2 of 3 disks labelled; first not labelled: D3\n"
              "quorvex: 2 labels in labels.pdf, page 1\n");
}

// The spooler takes its time; the signal comes while the run waits for it.
TEST_F(MenuEndedBySignal, DuringARunTheRunFinishesFirst) {
    start(2, "|echo started > spooling; sleep 1; cat > labels.prn");
    tmux->sendKeys("Enter");
    ASSERT_TRUE(waitForFile("spooling")) << tmux->capture();
    terminate();
    EXPECT_EQ(exitStatus(), 128 + SIGTERM);
    const std::string printed = readFile(folder.file("labels.prn"));
    EXPECT_NE(printed.find("D1"), std::string::npos) << printed;
    // Counted as labelled only once the spooler has taken the whole run and ended.
    EXPECT_EQ(readFile(folder.file("err")),
              "quorvex: 1 of 2 disks labelled; first not labelled: D2\n"
              "quorvex: 1 label to printer command \"echo started > spooling; sleep 1; cat > labels.prn\"\n");
}

}  // namespace
