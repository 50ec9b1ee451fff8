// SPDX-License-Identifier: MIT
// Sessions of the real program killed with SIGKILL at moments drawn from a fixed seed, each
// followed by a session that runs to its end: the document as readers take it holds every label
// of the sessions that ended exactly once, a killed session's labels at most once and in their
// order, qpdf finds nothing wrong, and nothing is left beside the document. A batch killed in
// the middle: the document holds every disk its catalogue lists, and at most the one under way
// more.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/documents/png_pages.h"
#include "tests/support/document_probe.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/quorvex_runs.h"

namespace {

using namespace quorvex_runs;

constexpr int kKills = 24;
constexpr unsigned kSeed = 1994;
constexpr int kKilledDisks = 3;
constexpr int kPngKills = 20;

std::string diskName(int round, char kind, int disk) {
    return "R" + std::string(round < 10 ? "0" : "") + std::to_string(round) + kind + std::to_string(disk);
}

std::vector<std::string> batchArguments(const std::string& folder, const std::vector<std::string>& disks,
                                        const std::string& document) {
    std::vector<std::string> arguments;
    for (const std::string& disk : disks) arguments.push_back("--drive-a=" + folder + "/" + disk);
    arguments.push_back("--printer=" + document);
    arguments.push_back("L3");
    return arguments;
}

std::vector<std::string> leftBeside(const drive_test::ScratchFolder& scratch) {
    std::vector<std::string> staging;
    for (const std::string& name : escp_probe::TempFolder::namesIn(scratch.path()))
        if (name.rfind(".quorvex-print-", 0) == 0) staging.push_back(name);
    return staging;
}

// What the rounds so far printed: the disks of the sessions that ended, and of those killed.
struct Printed {
    std::vector<std::string> ended;
    std::vector<std::vector<std::string>> killed;
};

void expectLabels(const std::string& pdf, const Printed& printed) {
    const std::multimap<std::string, int> labels = labelsIn(pdf, "R[0-9]{2}[CK][0-9]");
    for (const std::string& disk : printed.ended) EXPECT_EQ(labels.count(disk), 1u) << disk;
    for (const std::vector<std::string>& session : printed.killed) {
        bool gone = false;  // a disk missing: none after it may be there
        for (const std::string& disk : session) {
            EXPECT_LE(labels.count(disk), gone ? 0u : 1u) << disk;
            gone = gone || labels.count(disk) == 0;
        }
    }
}

class DocumentKills : public ::testing::Test {
protected:
    // Runs one disk's session to its end; its duration.
    std::chrono::steady_clock::duration endedSession(int round) {
        const std::string disk = diskName(round, 'C', 0);
        makeFolderDisks(scratch.path(), {disk});
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = startBatch(batchArguments(scratch.path(), {disk}, pdf), scratch / "err");
        EXPECT_EQ(endOf(pid), 0) << readFile(scratch / "err");
        const auto took = std::chrono::steady_clock::now() - start;
        printed.ended.push_back(disk);
        const LabelNote note = labelNoteOf(readFile(scratch / "err"), pdf);
        const std::multimap<std::string, int> labels = labelsIn(pdf, disk);
        EXPECT_EQ(note.labels, 1);
        if (labels.size() == 1 && note.pages.size() == 1) {
            EXPECT_EQ(note.pages[0], labels.begin()->second) << "the page the note names";
        }
        return took;
    }

    drive_test::ScratchFolder scratch;
    const std::string pdf = scratch / "labels.pdf";
    const std::string view = scratch / "readers-view.pdf";
    Printed printed;
};

TEST_F(DocumentKills, EveryEndedSessionsLabelsStayExactlyOnce) {
    std::mt19937 random(kSeed);
    // The kills fall anywhere in a session of three disks, from its start to after its end.
    const auto oneDisk = endedSession(0);
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(oneDisk).count() * 3);
    for (int round = 1; round <= kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::string> disks;
        for (int i = 1; i <= kKilledDisks; ++i) disks.push_back(diskName(round, 'K', i));
        makeFolderDisks(scratch.path(), disks);
        const pid_t pid = startBatch(batchArguments(scratch.path(), disks, pdf), scratch / "killed-err");
        ASSERT_GT(pid, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ASSERT_TRUE(killHard(pid));
        const int end = endOf(pid);
        EXPECT_TRUE(end == 1000 + SIGKILL || end == 0) << end;
        printed.killed.push_back(disks);
        if (std::filesystem::exists(pdf)) {
            copyUpToLastEnd(pdf, view);
            EXPECT_EQ(qpdfProblems(view), "");
            expectLabels(view, printed);
        }
        endedSession(round);
        EXPECT_EQ(qpdfProblems(pdf), "");
        expectLabels(pdf, printed);
        EXPECT_EQ(leftBeside(scratch), std::vector<std::string>{}) << "staging folders";
        if (HasFailure()) return;
    }
}

// A PNG document killed before, during and after its pages are written: every page there is
// a sound page, and the pages of each session that ended stay as it wrote them.
TEST_F(DocumentKills, EveryEndedSessionsPngPagesStayAsTheyWereWritten) {
    const std::string png = scratch / "labels.png";
    std::mt19937 random(kSeed);
    std::map<int, std::string> ended;  // page, and its bytes as its session left it
    auto endedPngSession = [&](int round) {
        const std::string disk = diskName(round, 'C', 0);
        makeFolderDisks(scratch.path(), {disk});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(endOf(startBatch(batchArguments(scratch.path(), {disk}, png), scratch / "err")), 0);
        for (const int page : labelNoteOf(readFile(scratch / "err"), png).pages)
            ended[page] = readFile(escp::pngPagePath(png, static_cast<size_t>(page - 1)));
        return std::chrono::steady_clock::now() - start;
    };
    const auto oneDisk = endedPngSession(0);
    size_t checked = 0;
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(oneDisk).count() * 2);
    for (int round = 1; round <= kPngKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<std::string> disks = {diskName(round, 'K', 1), diskName(round, 'K', 2)};
        makeFolderDisks(scratch.path(), disks);
        const pid_t pid = startBatch(batchArguments(scratch.path(), disks, png), scratch / "killed-err");
        ASSERT_GT(pid, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ASSERT_TRUE(killHard(pid));
        endOf(pid);
        endedPngSession(round);
        // The pages before are as earlier rounds found them, or their sessions' bytes are.
        const size_t pages = escp::pngPageCount(png);
        for (size_t i = checked; i < pages; ++i) EXPECT_GT(escp_probe::inkOfPng(escp::pngPagePath(png, i)), 0) << i;
        checked = pages;
        for (const auto& [page, bytes] : ended)
            EXPECT_TRUE(readFile(escp::pngPagePath(png, static_cast<size_t>(page - 1))) == bytes) << "page " << page;
        EXPECT_EQ(static_cast<size_t>(ended.rbegin()->first), pages) << "the last session's page ends the document";
        EXPECT_EQ(leftBeside(scratch), std::vector<std::string>{}) << "staging folders";
        if (HasFailure()) return;
    }
}

// The batch is killed once its catalogue has a row for a number of disks drawn from the seed.
TEST_F(DocumentKills, ABatchKilledMidwayHoldsEveryDiskItsCatalogueLists) {
    std::mt19937 random(kSeed);
    constexpr int kDisks = 40;
    std::vector<std::string> disks;
    for (int i = 1; i <= kDisks; ++i) {
        disks.push_back("B" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    }
    makeFolderDisks(scratch.path(), disks);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string catalogue = scratch / ("box" + std::to_string(round) + ".csv");
        const std::string document = scratch / ("box" + std::to_string(round) + ".pdf");
        std::vector<std::string> arguments = batchArguments(scratch.path(), disks, document);
        arguments.push_back("--catalog=" + catalogue);
        const size_t rowsWanted = std::uniform_int_distribution<size_t>(1, kDisks - 5)(random);
        const pid_t pid = startBatch(arguments, scratch / "err");
        ASSERT_GT(pid, 1);
        auto rows = [&catalogue] {
            const std::string text = readFile(catalogue);
            return text.empty() ? size_t{0} : static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
        };
        for (int waited = 0; rows() < rowsWanted && waited < 20000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(killHard(pid));
        EXPECT_EQ(endOf(pid), 1000 + SIGKILL) << "the batch ended before its kill";
        const size_t listed = rows();
        ASSERT_GE(listed, rowsWanted);
        copyUpToLastEnd(document, view);
        EXPECT_EQ(qpdfProblems(view), "");
        const std::multimap<std::string, int> labels = labelsIn(view, "B[0-9]+");
        for (size_t i = 0; i < disks.size(); ++i) {
            const size_t expected = i < listed ? 1 : labels.count(disks[i]) > 0 && i == listed ? 1 : 0;
            EXPECT_EQ(labels.count(disks[i]), expected) << disks[i] << (i < listed ? " is in the catalogue" : "");
        }
    }
}

}  // namespace
