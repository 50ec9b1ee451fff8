// SPDX-License-Identifier: MIT
// Three batches of three disks each started at once on one document, round after round: every
// label is in the document exactly once, no page is lost, and each session's exit note names
// the pages where its labels are.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/documents/png_pages.h"
#include "tests/support/document_probe.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/quorvex_runs.h"

namespace {

using namespace quorvex_runs;

// Builds up one document over several rounds of concurrent batch runs and checks it after each
// round. runRound starts a round's batches, waits for them and returns their exit notes in session
// order, which lets the test match notes[s - 1] with session s. The document and the set of named
// pages carry over between rounds, so later checks cover earlier output too. A PDF is checked by
// its label text, a PNG document by its page files and their ink.
constexpr int kRounds = 4;
constexpr int kSessions = 3;
constexpr int kDisks = 3;

// Session 2's third disk in round 1 is R1S2D3. The pattern given to labelsIn takes one digit for
// each number, so rounds, sessions and disks must stay below 10.
std::string diskName(int round, int session, int disk) {
    return "R" + std::to_string(round) + "S" + std::to_string(session) + "D" + std::to_string(disk);
}

class SessionsAtOnce : public ::testing::TestWithParam<const char*> {
protected:
    // The rounds' sessions, each run to its end; the exit note of each.
    std::vector<LabelNote> runRound(int round, const std::string& document) {
        // Every batch is started before any is waited for; waiting inside the first loop would run
        // them one after another.
        std::vector<pid_t> sessions;
        for (int s = 1; s <= kSessions; ++s) {
            std::vector<std::string> arguments;
            for (int d = 1; d <= kDisks; ++d) {
                makeFolderDisks(scratch.path(), {diskName(round, s, d)});
                arguments.push_back("--drive-a=" + scratch / diskName(round, s, d));
            }
            arguments.push_back("--printer=" + document);
            arguments.push_back("L3");
            sessions.push_back(startBatch(arguments, scratch / ("err" + std::to_string(s))));
        }
        std::vector<LabelNote> notes;
        for (int s = 1; s <= kSessions; ++s) {
            const std::string errors = readFile(scratch / ("err" + std::to_string(s)));
            EXPECT_EQ(endOf(sessions[static_cast<size_t>(s - 1)]), 0) << errors;
            // Read again after endOf, because the exit note is complete only once the process has
            // ended.
            notes.push_back(labelNoteOf(readFile(scratch / ("err" + std::to_string(s))), document));
            EXPECT_EQ(notes.back().labels, kDisks) << errors;
        }
        return notes;
    }

    drive_test::ScratchFolder scratch;
};

TEST_P(SessionsAtOnce, EveryLabelIsThereOnceOnThePagesItsSessionNames) {
    const bool pdf = std::string(GetParam()) == "pdf";
    const std::string document = scratch / (std::string("labels.") + GetParam());
    // Outlives the rounds, so a page named again by a later session fails the insert.
    std::set<int> namedByAll;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<LabelNote> notes = runRound(round, document);
        for (const LabelNote& note : notes)
            for (const int page : note.pages)
                EXPECT_TRUE(namedByAll.insert(page).second) << "page " << page << " twice";
        if (!pdf) {
            // Each session's page files are its own, and there is no other.
            EXPECT_EQ(escp::pngPageCount(document), namedByAll.size());
            // Distinct pages numbered from 1 have no gap when the highest equals their count: 1,
            // 2, 4 would give 3 against 4.
            EXPECT_EQ(namedByAll.size(), static_cast<size_t>(*namedByAll.rbegin()));
            continue;
        }
        EXPECT_EQ(qpdfProblems(document), "");
        const std::multimap<std::string, int> labels = labelsIn(document, "R[0-9]S[0-9]D[0-9]");
        // Earlier rounds' labels still count, so round 2 expects 2 * 3 * 3 = 18. The multimap
        // keeps repeats, so a label printed twice raises the size.
        EXPECT_EQ(labels.size(), static_cast<size_t>(round * kSessions * kDisks)) << "no label twice, none lost";
        for (int s = 1; s <= kSessions; ++s) {
            const std::vector<int>& named = notes[static_cast<size_t>(s - 1)].pages;
            std::set<int> onPages;
            for (int d = 1; d <= kDisks; ++d) {
                const auto [first, last] = labels.equal_range(diskName(round, s, d));
                EXPECT_EQ(std::distance(first, last), 1) << diskName(round, s, d);
                if (first != last) onPages.insert(first->second);
            }
            // Compared as sets, since labels may share a page: three labels on page 2 give just
            // {2}.
            EXPECT_EQ(onPages, std::set<int>(named.begin(), named.end())) << "session " << s;
        }
        EXPECT_EQ(escp_probe::pageCount(document), static_cast<int>(namedByAll.size())) << "every page is a session's";
    }
    if (!pdf) {
        for (size_t i = 0; i < namedByAll.size(); ++i)
            EXPECT_GT(escp_probe::inkOfPng(escp::pngPagePath(document, i)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, SessionsAtOnce, ::testing::Values("pdf", "png"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
