// SPDX-License-Identifier: MIT
// The cell length judged from intervals of two, three and four cells: counted by length, or
// sorted where some interval is too long to count that way, to the same answer.
#include "platform/disk_images/flux/cell_length.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Intervals of two, three and four cells of 40 ticks, in those shares, each up to 3 ticks off.
std::vector<uint32_t> mfmIntervals(int twos, int threes, int fours) {
    std::mt19937 random(7);
    std::vector<uint32_t> intervals;
    for (const auto& [cells, count] : {std::pair{2, twos}, {3, threes}, {4, fours}})
        for (int i = 0; i < count; ++i) intervals.push_back(static_cast<uint32_t>(40 * cells - 3 + int(random() % 7)));
    std::shuffle(intervals.begin(), intervals.end(), random);
    return intervals;
}

TEST(CellLengthTest, TwoCellsApartGivesTheLengthAlsoWhereThreeOrFourAreCommoner) {
    const struct {
        const char* what;
        std::vector<uint32_t> intervals;
    } cases[] = {
        {"twos commonest", mfmIntervals(600, 300, 100)},
        {"fours commonest", mfmIntervals(200, 100, 700)},
        {"threes commonest", mfmIntervals(150, 700, 150)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(estimateCellLength(c.intervals.data(), c.intervals.size()), 40.0, 0.5);
        // A blank stretch, too long to count by length, changes neither cluster.
        std::vector<uint32_t> withLongGap = c.intervals;
        withLongGap.push_back(250000);
        EXPECT_DOUBLE_EQ(estimateCellLength(withLongGap.data(), withLongGap.size()),
                         estimateCellLength(c.intervals.data(), c.intervals.size()));
    }
}

TEST(CellLengthTest, TooFewIntervalsTellNothing) {
    const std::vector<uint32_t> few(63, 80), zeros(1000, 0);
    EXPECT_EQ(estimateCellLength(few.data(), few.size()), 0.0);
    EXPECT_EQ(estimateCellLength(zeros.data(), zeros.size()), 0.0);
}

}  // namespace
