// SPDX-License-Identifier: MIT
// The virtual printer's document through the real program: kept across sessions, and a disk
// that fills up in the middle of a run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/document_probe.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/tmux_session.h"

namespace {

constexpr int kTimeoutMs = 20000;

class DocumentEndToEnd : public ::testing::Test {
protected:
    // The program in folder(), its standard error in "err", the terminal's modes before and after.
    // limit: a command that runs the program with a resource limit.
    std::string program(const std::string& options, const std::string& limit = "") {
        return "cd " + shellQuoted(folder.path().string()) + " && stty -g > before && " + limit + QUORVEX_BINARY +
               " --sound=none " + options + " 2> err; status=$?; stty -g > after; exit $status";
    }
    // Files the program left, less the ones the test's shell writes.
    std::vector<std::string> leftFiles() {
        std::vector<std::string> names;
        for (const std::string& name : folder.names()) {
            if (name != "before" && name != "after" && name != "err") names.push_back(name);
        }
        return names;
    }
    static bool waitForFile(const std::string& path) {
        for (int waited = 0; waited < kTimeoutMs; waited += 10) {
            if (std::filesystem::exists(path)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    static void waitForMenu(TmuxSession& session) {
        ASSERT_TRUE(session.waitFor("ENTER To", kTimeoutMs)) << session.capture();
    }
    escp_probe::TempFolder folder;
};

TEST_F(DocumentEndToEnd, TwoSessionsPrintingToOnePdfKeepBothSessionsLabels) {
    for (int session = 1; session <= 2; ++session) {
        TmuxSession tmux(program("--printer=labels.pdf"));
        waitForMenu(tmux);
        tmux.sendKeys("b");
        tmux.sendKeys("q");
        int status = -1;
        ASSERT_TRUE(tmux.waitForExit(kTimeoutMs, &status)) << tmux.capture();
        EXPECT_EQ(status, 0);
    }
    const std::string pdf = folder.file("labels.pdf");
    EXPECT_EQ(escp_probe::pageCount(pdf), 2);
    int headings[3] = {0, 0, 0};
    for (const escp_probe::Word& word : escp_probe::words(pdf)) {
        if (word.text == "NAME" && word.page <= 2) ++headings[word.page];
    }
    EXPECT_EQ(headings[1], 1) << "the first session's label";
    EXPECT_EQ(headings[2], 1) << "the second session's label";
}

struct FullDiskCase {
    const char* name;
    const char* document;
    int limitKb;  // the largest file: more than one label's document needs, less than a hundred labels'
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class DocumentOnAFullDisk : public DocumentEndToEnd, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(DocumentOnAFullDisk, TheErrorStopWaitsForItsKeyAndTheLastCompleteDocumentStays) {
    const FullDiskCase& c = GetParam();
    TmuxSession tmux(
        program(std::string("--printer=") + c.document, "prlimit --fsize=" + std::to_string(c.limitKb * 1024) + " "));
    waitForMenu(tmux);
    tmux.sendKeys("b");  // one label, which fits
    ASSERT_TRUE(waitForFile(folder.file(c.document))) << tmux.capture();
    waitForMenu(tmux);
    const std::string complete = readFile(folder.file(c.document));
    tmux.sendKeys("m");
    tmux.sendLiteral("100");
    tmux.sendKeys("Enter");
    tmux.sendKeys("b");  // a hundred, which do not
    ASSERT_TRUE(tmux.waitFor("Device fault in module QUORVEX  at address 1C10:0188", kTimeoutMs)) << tmux.capture();
    ASSERT_TRUE(tmux.waitFor("Hit any key to return to system", kTimeoutMs));
    int status = -1;
    EXPECT_FALSE(tmux.waitForExit(1500, &status)) << "the program ended without its key";
    tmux.sendKeys("x");
    ASSERT_TRUE(tmux.waitForExit(kTimeoutMs, &status)) << tmux.capture();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readFile(folder.file("after")), readFile(folder.file("before")));
    EXPECT_EQ(leftFiles(), std::vector<std::string>{c.document}) << "nothing beside the document";
    EXPECT_EQ(readFile(folder.file(c.document)), complete);
    const std::string err = readFile(folder.file("err"));
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentOnAFullDisk,
                         ::testing::Values(FullDiskCase{"Pdf", "labels.pdf", 24},
                                           FullDiskCase{"Png", "labels.png", 40}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
