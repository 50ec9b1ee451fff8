// SPDX-License-Identifier: MIT
#include "program/state/app_state.h"

#include <gtest/gtest.h>

#include "tests/support/machine_fixture.h"

namespace {

// Checks the shared program state after start-up, the month-day-year text and the index limits of
// the two tables, each on the machine that MachineTest sets up.
class AppStateTest : public MachineTest {};

TEST_F(AppStateTest, StartUpValues) {
    // Stale values go in first, so the expectations below can tell a real reset from values that
    // were there already.
    AppState.copies = 9;
    FileTable(500) = "X";
    CommentTable(6) = "old";
    initAppState();
    EXPECT_EQ(AppState.readDrive, "A:");
    EXPECT_EQ(AppState.workDrive, "C:");
    EXPECT_EQ(AppState.diskName, " NO NAME ");
    EXPECT_EQ(AppState.templateName, " NO NAME ");
    EXPECT_EQ(AppState.dateText, "10-07-1992");
    EXPECT_EQ(AppState.copies, 1);
    EXPECT_EQ(AppState.menuColor, 15);
    EXPECT_EQ(AppState.sortListing, 1);
    EXPECT_EQ(AppState.fileCount, 0);
    EXPECT_EQ(AppState.totalBytes, 0);
    EXPECT_EQ(AppState.bytesFree, 0);
    EXPECT_TRUE(AppState.manualName.empty());
    EXPECT_TRUE(AppState.sequenceName.empty());
    // The first 24 slots become twelve blanks and the rest empty strings, slot 500 filled above
    // among them.
    for (int i = 1; i <= 24; ++i) EXPECT_EQ(FileTable(i), std::string(12, ' ')) << i;
    for (int i = 25; i <= 1024; ++i) EXPECT_TRUE(FileTable(i).empty()) << i;
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(CommentTable(k).empty()) << k;
}

TEST_F(AppStateTest, DateTextHasLeadingZeros) {
    EXPECT_EQ(formatDateText(1, 2, 2026), "01-02-2026");
    EXPECT_EQ(formatDateText(12, 31, 1999), "12-31-1999");
}

TEST_F(AppStateTest, TablesRefuseIndexesOutsideTheirRange) {
    // FileTable counts from 1 to 1024, so 0 and 1025 are the nearest bad indexes.
    EXPECT_THROW(FileTable(0), std::out_of_range);
    EXPECT_THROW(FileTable(1025), std::out_of_range);
    EXPECT_THROW(CommentTable(7), std::out_of_range);
    EXPECT_NO_THROW(FileTable(1024) = "LAST");
}

}  // namespace
