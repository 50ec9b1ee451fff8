// SPDX-License-Identifier: MIT
#include "host/box/batch_progress.h"

#include <gtest/gtest.h>

namespace {

// Gives progressLine a finished count, a total and the elapsed seconds, and compares the whole
// line, so spacing, bar width and rounding are all pinned.
TEST(BatchProgress, LineTellsTheDiskUnderWayTheRateAndTheTimeLeft) {
    const struct {
        size_t done, total;
        double seconds;
        const char* line;
    } cases[] = {
        {0, 300, 0.0, "disk 1 of 300 [........................]"},
        {0, 300, 5.0, "disk 1 of 300 [........................]"},  // no rate before one is done
        {150, 300, 12.0, "disk 151 of 300 [############............]  12.5 disks/s  0:12 left"},
        {1, 3, 40.0, "disk 2 of 3 [########................]  40.0 s/disk  1:20 left"},
        {10, 4000, 9.0, "disk 11 of 4000 [........................]  1.1 disks/s  59:51 left"},
        {10, 40000, 9.0, "disk 11 of 40000 [........................]  1.1 disks/s  9:59:51 left"},
        {20, 20, 2.0, "disk 20 of 20 [########################]  10.0 disks/s  0:00 left"},
    };
    // 150 disks in 12 s make 12.5 a second, so the other 150 need 12 s; at 1 in 40 s the rate
    // turns into seconds per disk.
    for (const auto& c : cases) EXPECT_EQ(progressLine(c.done, c.total, c.seconds), c.line);
}

}  // namespace
