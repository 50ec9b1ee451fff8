// SPDX-License-Identifier: MIT
// The lock of a document's folder between processes: a second writer waits for the first,
// says so once, and gives up when the first holds on past the limit.
#include "platform/documents/staging/document_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/document_probe.h"

namespace {

using namespace std::chrono_literals;

// A child process that holds the lock of path's folder for hold, once it has said so on the
// pipe; the parent returns when the child holds it.
pid_t holdLockInChild(const std::string& path, std::chrono::milliseconds hold) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        {
            escp::DocumentLock lock(path, 1s, {});
            if (write(ready[1], "x", 1) != 1) _exit(2);
            usleep(static_cast<useconds_t>(std::chrono::microseconds(hold).count()));
        }
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) ADD_FAILURE() << "the child did not take the lock";
    close(ready[0]);
    return pid;
}

int endOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DocumentLock, ASecondWriterWaitsForTheFirstAndSaysSoOnce) {
    escp_probe::TempFolder folder;
    const std::string path = folder.file("labels.pdf");
    const pid_t holder = holdLockInChild(path, 300ms);
    int told = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        escp::DocumentLock lock(path, 10s, [&told] { ++told; });
        EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms) << "the lock was taken while the child held it";
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(endOf(holder), 0);
}

TEST(DocumentLock, AWriterThatHoldsOnPastTheLimitIsNamed) {
    escp_probe::TempFolder folder;
    const std::string path = folder.file("labels.pdf");
    const pid_t holder = holdLockInChild(path, 2000ms);
    int told = 0;
    try {
        escp::DocumentLock lock(path, 50ms, [&told] { ++told; });
        ADD_FAILURE() << "the lock was taken";
    } catch (const escp::DocumentBusy& busy) {
        EXPECT_EQ(std::string(busy.what()), "another session is still writing " + path);
    }
    EXPECT_EQ(told, 1);
    ASSERT_GT(holder, 1);
    kill(holder, SIGKILL);
    endOf(holder);
}

TEST(DocumentLock, AFreeLockIsTakenAtOnceWithoutANote) {
    escp_probe::TempFolder folder;
    int told = 0;
    escp::DocumentLock lock(folder.file("labels.png"), 10s, [&told] { ++told; });
    EXPECT_EQ(told, 0);
}

}  // namespace
