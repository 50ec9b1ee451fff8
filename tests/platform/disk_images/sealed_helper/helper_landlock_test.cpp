// SPDX-License-Identifier: MIT
// Landlock's part of the helper's seal: the rights asked of each ABI (a right the kernel does not
// know fails the whole seal there), and a confinement to a folder that is not there, in a child
// process of the test's, leaving no file at all open to it by name.
#include "platform/disk_images/sealed_helper/helper_landlock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/drive_test_support.h"

namespace {

struct AbiRights {
    int abi;
    uint64_t rights;
};

// From the kernel's Landlock documentation: 13 rights in ABI 1, then refer (2), truncate (3),
// none for files in ABI 4 (network), ioctl on devices (5), none since.
const AbiRights kAbiRights[] = {{0, 0},      {1, 0x1fff}, {2, 0x3fff}, {3, 0x7fff},
                                {4, 0x7fff}, {5, 0xffff}, {6, 0xffff}, {11, 0xffff}};

TEST(LandlockRights, EachAbiIsAskedOnlyTheRightsItKnows) {
    for (const AbiRights& expected : kAbiRights)
        EXPECT_EQ(landlockRightsHandled(expected.abi), expected.rights) << "ABI " << expected.abi;
}

// What the child found, one bit each; 0 is what a confinement to nothing gives.
constexpr int kNotConfined = 1, kFileOutsideOpened = 2, kFolderOutsideOpened = 4, kMemoryFileRefused = 8;

int confinedToNothing(const std::string& outside) {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return kNotConfined;
    if (confineFilesToFolder(outside + "/not-there") != Confinement::confined) return kNotConfined;
    int found = 0;
    if (::open((outside + "/file").c_str(), O_RDONLY | O_CLOEXEC) >= 0 || errno != EACCES) found |= kFileOutsideOpened;
    if (::open(outside.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) >= 0) found |= kFolderOutsideOpened;
    const int memory = ::memfd_create("kept", MFD_CLOEXEC);
    if (::open(("/proc/self/fd/" + std::to_string(memory)).c_str(), O_RDWR | O_CLOEXEC) < 0)
        found |= kMemoryFileRefused;
    return found;
}

TEST(LandlockConfinement, FolderThatIsNotThereLeavesOnlyMemoryFiles) {
    if (landlockAbi() <= 0) GTEST_SKIP() << "no Landlock in this kernel";
    drive_test::ScratchFolder scratch;
    drive_test::writeFile(scratch / "file", "the user's file");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(confinedToNothing(scratch.path()));
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
