// SPDX-License-Identifier: MIT
#include "platform/posix/whole_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/posix/unique_fd.h"

namespace {

// A pipe takes a few pages at a time, so a megabyte is many short writes.
TEST(WholeWrite, EveryByteGoesThroughAPipeThatTakesAFewAtATime) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    UniqueFd reader(ends[0]), writer(ends[1]);
    const std::string bytes(1 << 20, 'x');
    std::string received;
    // The reader has to run beside the write: the pipe holds far less than the 1048576 bytes, so a
    // blocking writer alone would wait forever.
    std::thread drain([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(reader.get(), buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    });
    EXPECT_TRUE(writeWhole(writer.get(), bytes));
    // Closing the write end makes read return 0; without it drain never leaves its loop and join
    // hangs.
    writer.reset();
    drain.join();
    EXPECT_EQ(received.size(), bytes.size());
}

TEST(WholeWrite, AFullDeviceIsFalseWithItsError) {
    UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    if (!full.valid()) GTEST_SKIP() << "no /dev/full";
    // Cleared so that ENOSPC below cannot be left over from an earlier call.
    errno = 0;
    EXPECT_FALSE(writeWhole(full.get(), "labels"));
    EXPECT_EQ(errno, ENOSPC);
}

}  // namespace
