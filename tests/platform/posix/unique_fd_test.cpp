// SPDX-License-Identifier: MIT
// UniqueFd: a descriptor is closed exactly once, by whoever holds it last.
#include "platform/posix/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <utility>

namespace {

// Checks when a UniqueFd closes its descriptor: at once on move assignment, at the end of its
// scope, and not after release. The tests keep the bare number and ask the kernel about it, as
// F_GETFD fails for a number that is not open.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, MoveAssignmentClosesWhatWasHeldAtOnce) {
    UniqueFd first(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    UniqueFd second(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    // Read before the move, since first gives another number afterwards.
    const int old = first.get(), kept = second.get();
    first = std::move(second);
    EXPECT_FALSE(isOpen(old));
    EXPECT_EQ(first.get(), kept);
    EXPECT_FALSE(second.valid());  // NOLINT(bugprone-use-after-move): what it held has moved
    EXPECT_TRUE(isOpen(kept));
}

TEST(UniqueFd, ReleaseHandsTheDescriptorOverUnclosed) {
    int fd = -1;
    {
        UniqueFd held(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        fd = held.release();
        EXPECT_FALSE(held.valid());
    }
    // After release nobody owns the number, so the test closes it itself.
    EXPECT_TRUE(isOpen(fd));
    ::close(fd);
}

TEST(UniqueFd, GoingOutOfScopeCloses) {
    int fd = -1;
    {
        const UniqueFd held(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        fd = held.get();
        EXPECT_TRUE(isOpen(fd));
    }
    EXPECT_FALSE(isOpen(fd));
}

}  // namespace
