// SPDX-License-Identifier: MIT
// Two sessions of the real program writing one document at the same time: a session waits for
// the other's write and adds its labels after the other's, so both sessions' labels are kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/document_probe.h"
#include "tests/support/drive_test_support.h"

extern char** environ;

namespace {

using namespace drive_test;

// quorvex --batch through /bin/sh, its output redirected as from cron.
pid_t startBatch(const std::string& folder, const std::string& arguments, const std::string& errors) {
    const std::string command = "cd " + shellQuoted(folder) + " && exec " + QUORVEX_BINARY + " --batch " + arguments +
                                " </dev/null >/dev/null 2>" + shellQuoted(errors);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    return pid;
}

int exitStatusOf(pid_t pid) {
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool waitForText(const std::string& path, const std::string& text) {
    for (int waited = 0; waited < 20000; waited += 10) {
        if (readFile(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct SharedDocument {
    const char* name;
    const char* document;
};

void PrintTo(const SharedDocument& c, std::ostream* os) { *os << c.name; }

class TwoWritersTest : public ::testing::TestWithParam<SharedDocument> {
protected:
    // A stack of disks all labelled label, as --drive-a arguments.
    std::string stackOf(const std::string& label, int disks) {
        std::string arguments;
        for (int i = 1; i <= disks; ++i) {
            const std::string name = label + std::to_string(i) + ".img";
            makeImage(scratch / name, 360, label);
            addFile(scratch, scratch / name, "README.TXT", 100);
            arguments += " --drive-a=" + name;
        }
        return arguments;
    }
    ScratchFolder scratch;
};

constexpr int kDisks = 3;

TEST_P(TwoWritersTest, BothSessionsLabelsAreKept) {
    const SharedDocument& c = GetParam();
    const std::string alpha = stackOf("ALPHA", kDisks), bravo = stackOf("BRAVO", kDisks);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
            if (entry.path().extension() == ".pdf" || entry.path().extension() == ".png")
                std::filesystem::remove(entry);
        }
        // The folder's lock held here, as a third session would, keeps both waiting until they
        // start together.
        const int held = ::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        const std::string printer = std::string(" --printer=") + c.document + " L3";
        const pid_t first = startBatch(scratch.path(), alpha + printer, scratch / "alpha.err");
        const pid_t second = startBatch(scratch.path(), bravo + printer, scratch / "bravo.err");
        const std::string note = std::string("quorvex: waiting for another session writing ") + c.document + "\n";
        EXPECT_TRUE(waitForText(scratch / "alpha.err", note)) << readFile(scratch / "alpha.err");
        EXPECT_TRUE(waitForText(scratch / "bravo.err", note)) << readFile(scratch / "bravo.err");
        ::close(held);
        ASSERT_EQ(exitStatusOf(first), 0) << readFile(scratch / "alpha.err");
        ASSERT_EQ(exitStatusOf(second), 0) << readFile(scratch / "bravo.err");
        const std::string document = scratch / c.document;
        if (std::string(c.name) == "Pdf") {
            EXPECT_TRUE(escp_probe::strictlyValidPdf(document));
            int alphas = 0, bravos = 0;
            for (const escp_probe::Word& word : escp_probe::words(document)) {
                alphas += word.text == "ALPHA";
                bravos += word.text == "BRAVO";
            }
            // A page a session was still filling when the other wrote goes on after the other's
            // pages: its first labels may then show twice, but none is lost.
            EXPECT_GE(alphas, kDisks);
            EXPECT_GE(bravos, kDisks);
            EXPECT_LE(alphas + bravos, 2 * kDisks + 2);
        } else {
            // Each session's labels fill a page of label stock of their own, and that page may be
            // drawn twice, as above.
            EXPECT_GT(escp_probe::inkOfPng(scratch / "labels.png"), 0);
            EXPECT_GT(escp_probe::inkOfPng(scratch / "labels-2.png"), 0);
            EXPECT_FALSE(exists(scratch / "labels-5.png"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, TwoWritersTest,
                         ::testing::Values(SharedDocument{"Pdf", "labels.pdf"}, SharedDocument{"Png", "labels.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
