// SPDX-License-Identifier: MIT
// A batch ended by a signal, or by a document that can no longer be written: it stops taking
// disks, keeps what was labelled, and its closing line says how far it got, as the document
// shows it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "tests/support/document_probe.h"
#include "tests/support/drive_test_support.h"

extern char** environ;

namespace {

using namespace drive_test;

constexpr int kDisks = 300;

std::string diskName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "D%03d", i);
    return name;
}

// Folder drives D001 ... D300, each labelled by its name, as --drive-a arguments.
std::string folderStack(const ScratchFolder& scratch, int disks) {
    std::string arguments;
    for (int i = 1; i <= disks; ++i) {
        std::filesystem::create_directory(scratch / diskName(i));
        writeFile(scratch / (diskName(i) + "/README.TXT"), "x");
        arguments += " --drive-a=" + diskName(i);
    }
    return arguments;
}

pid_t startBatch(const std::string& folder, const std::string& prefix, const std::string& arguments) {
    const std::string command = "cd " + shellQuoted(folder) + " && exec " + prefix + QUORVEX_BINARY + " --batch" +
                                arguments + " </dev/null >/dev/null 2>err";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    // With every signal at its default, as a batch started from a terminal or by cron has them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, "/bin/sh", nullptr, &attributes, const_cast<char**>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : -1;
}

// The exit status, or 1000 + the signal that ended the process.
int endOf(pid_t pid) {
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
}

// The headings of the labels the document holds, in order.
std::vector<std::string> headingsIn(const std::string& pdf) {
    std::vector<std::string> out;
    for (const escp_probe::Word& word : escp_probe::words(pdf))
        if (std::regex_match(word.text, std::regex("D[0-9]{3}"))) out.push_back(word.text);
    return out;
}

std::vector<std::string> firstDisks(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(diskName(i));
    return out;
}

struct Closing {
    int labelled = -1;
    int total = -1;
    std::string first;
};

// "quorvex: N of M disks labelled; first not labelled: SOURCE"
Closing closingOf(const std::string& errors) {
    std::smatch match;
    const std::regex line("quorvex: ([0-9]+) of ([0-9]+) disks labelled; first not labelled: ([^\n]*)\n");
    if (!std::regex_search(errors, match, line)) return {};
    return {std::stoi(match[1]), std::stoi(match[2]), match[3]};
}

struct EndingSignal {
    const char* name;
    int number;
};

void PrintTo(const EndingSignal& c, std::ostream* os) { *os << c.name; }

class BatchSignalTest : public ::testing::TestWithParam<EndingSignal> {
protected:
    ScratchFolder scratch;
};

TEST_P(BatchSignalTest, TheDocumentKeepsWhatWasLabelledAndTheClosingLineSaysSo) {
    const std::string arguments = folderStack(scratch, kDisks) + " --printer=labels.pdf L3";
    const pid_t batch = startBatch(scratch.path(), "", arguments);
    // The document is first written after the first disk.
    for (int waited = 0; !exists(scratch / "labels.pdf") && waited < 20000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(kill(batch, GetParam().number), 0);
    EXPECT_EQ(endOf(batch), 128 + GetParam().number);
    const std::string errors = readFile(scratch / "err");
    const Closing closing = closingOf(errors);
    ASSERT_GT(closing.labelled, 0) << errors;
    ASSERT_LT(closing.labelled, kDisks) << "the signal came after the last disk:\n" << errors;
    EXPECT_EQ(closing.total, kDisks);
    EXPECT_EQ(closing.first, diskName(closing.labelled + 1));
    EXPECT_TRUE(escp_probe::strictlyValidPdf(scratch / "labels.pdf"));
    EXPECT_EQ(headingsIn(scratch / "labels.pdf"), firstDisks(closing.labelled));
    EXPECT_EQ(escp_probe::TempFolder::namesIn(scratch.path()).size(), kDisks + 2u) << "only the document and err";
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchSignalTest,
                         ::testing::Values(EndingSignal{"TERM", SIGTERM}, EndingSignal{"HUP", SIGHUP},
                                           EndingSignal{"INT", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second signal does not wait for the disk under way.
TEST(BatchSignals, ASecondSignalEndsTheBatchAtOnce) {
    ScratchFolder scratch;
    std::filesystem::create_directory(scratch / "DISK");
    // The spooler's job of the first disk does not end for 20 s.
    const pid_t batch =
        startBatch(scratch.path(), "", " --drive-a=DISK --drive-a=DISK '--printer=|cat >out.prn; exec sleep 20' L3");
    for (int waited = 0; !exists(scratch / "out.prn") && waited < 20000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(batch, SIGTERM), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(kill(batch, SIGTERM), 0);
    EXPECT_EQ(endOf(batch), 1000 + SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// A document that cannot take the last labels (a file size limit stands for a full disk):
// the closing line counts the disks the document holds, not the disks printed.
TEST(BatchWriteError, TheClosingLineCountsTheDisksTheDocumentHolds) {
    ScratchFolder scratch;
    const std::string stack = folderStack(scratch, 4);
    ASSERT_EQ(endOf(startBatch(scratch.path(), "", " --drive-a=D001 --printer=one.pdf L3")), 0)
        << readFile(scratch / "err");
    const uintmax_t oneDisk = std::filesystem::file_size(scratch / "one.pdf");
    const std::string limit = "prlimit --fsize=" + std::to_string(oneDisk + 100) + " ";
    EXPECT_EQ(endOf(startBatch(scratch.path(), limit, stack + " --printer=labels.pdf L3")), 1);
    const std::string errors = readFile(scratch / "err");
    const Closing closing = closingOf(errors);
    EXPECT_EQ(closing.labelled, 1) << errors;
    EXPECT_EQ(closing.total, 4) << errors;
    EXPECT_EQ(closing.first, "D002") << errors;
    EXPECT_EQ(headingsIn(scratch / "labels.pdf"), firstDisks(1));
}

}  // namespace
