// SPDX-License-Identifier: MIT
// The label size the host reads out of the command tail before the program starts: the same
// words as the program's own, and the record left alone.
#include "program/control/command_tail.h"

#include <gtest/gtest.h>

namespace {

TEST(LabelSizeOfTail, TheTailsWordsWithoutTouchingTheRecord) {
    const std::pair<const char*, LabelSize> cases[] = {
        {"", LabelSize::strip3x1},         {"L2", LabelSize::strip4x1}, {"S2 L3 B:", LabelSize::square2x2},
        {"L4 L2", LabelSize::wide5x1Half}, {"L5", LabelSize::strip3x1}, {"XL1", LabelSize::strip3x1},
    };
    for (const auto& [tail, size] : cases) {
        initAppState();
        AppState.labelSize = LabelSize::square2x2;
        EXPECT_EQ(labelSizeOfTail(tail), size) << tail;
        EXPECT_EQ(AppState.labelSize, LabelSize::square2x2) << tail;
    }
}

}  // namespace
