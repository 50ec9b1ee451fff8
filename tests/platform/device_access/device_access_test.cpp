// SPDX-License-Identifier: MIT
// The reason given when the host refuses a device: the system's words, and the group that
// would let the user in where the device's group has the right and the user is not in it.
#include "platform/device_access/device_access.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "tests/support/printer_port_temp_folder.h"

namespace {

TEST(DeviceAccess, TheGroupHintNamesTheDevicesGroupOnlyWhenItWouldHelp) {
    const struct group* lp = ::getgrnam("lp");
    if (lp == nullptr || ::getegid() == lp->gr_gid) GTEST_SKIP() << "needs a group lp this process is not in";
    PrinterTempFolder folder;
    const std::string device = folder.file("lp0");
    std::ofstream(device) << "";
    if (::chown(device.c_str(), ::geteuid(), lp->gr_gid) != 0) GTEST_SKIP() << "cannot give the file to group lp";

    const struct {
        mode_t mode;
        AccessWanted wanted;
        const char* hint;
    } cases[] = {
        {0660, AccessWanted::writing, " (add yourself to the 'lp' group)"},
        {0640, AccessWanted::reading, " (add yourself to the 'lp' group)"},
        {0640, AccessWanted::writing, ""},  // the group may not write either
        {0600, AccessWanted::writing, ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(::chmod(device.c_str(), c.mode), 0);
        EXPECT_EQ(groupAccessHint(device, c.wanted), c.hint) << std::oct << c.mode;
    }
    ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
    EXPECT_EQ(accessFailureReason(device, EACCES, AccessWanted::writing),
              device + ": Permission denied (add yourself to the 'lp' group)");
    EXPECT_EQ(accessFailureReason(device, EBUSY, AccessWanted::writing), device + ": Device or resource busy")
        << "only a refusal gets the hint";
    EXPECT_EQ(accessFailureReason(folder.file("gone"), EACCES, AccessWanted::writing),
              folder.file("gone") + ": Permission denied");
}

}  // namespace
