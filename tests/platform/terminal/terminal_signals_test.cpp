// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/machine.h"

namespace {

constexpr int kReadWhole = 0, kReadCutShort = 2, kReadFailed = 3;

// The work the program does between keys (a listing read from a pipe, bytes to a spooler)
// blocks in plain reads and writes; a resized window must not make them fail.
TEST(TerminalSignals, AResizeDoesNotCutShortABlockingRead) {
    int ready[2], data[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(data), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        installMachineSignalHandlers();
        (void)!write(ready[1], "r", 1);
        char byte = 0;
        const ssize_t n = read(data[0], &byte, 1);
        _exit(n == 1 ? kReadWhole : (n < 0 && errno == EINTR ? kReadCutShort : kReadFailed));
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the child is in its read
    ASSERT_EQ(kill(child, SIGWINCH), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(write(data[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kReadWhole);
    for (int fd : {ready[0], ready[1], data[0], data[1]}) close(fd);
}

}  // namespace
