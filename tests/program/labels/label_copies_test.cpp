// SPDX-License-Identifier: MIT
// Every layout prints its label once per copy, each copy the same, and nothing at all for
// fewer than one copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program/labels/label_layouts.h"
#include "tests/program/labels/label_fixture.h"

namespace {

// Checks how the layouts treat the copy count: a case names a layout, the settings it needs and
// the counts that must print nothing. The test keeps the bytes of one copy, then expects two
// copies to be those bytes twice over. The disk is not reloaded between prints, so whatever one
// print leaves in the shared program state carries into the next.
struct CopiesCase {
    const char* name;
    LabelSize size;
    void (*print)();
    void (*settings)();
    std::vector<int16_t> belowOne;
};

void PrintTo(const CopiesCase& c, std::ostream* os) { *os << c.name; }

class LabelCopies : public LabelTest, public ::testing::WithParamInterface<CopiesCase> {};

TEST_P(LabelCopies, AreIdenticalAndNoneBelowOne) {
    const CopiesCase& c = GetParam();
    // This also sets one copy, which the first print relies on. The case's own settings come
    // afterwards so that they win.
    loadWorkDisk();
    AppState.labelSize = c.size;
    c.settings();
    c.print();
    const std::string one = printed;
    // An empty stream doubled is still empty, so without this check a layout that printed nothing
    // would pass the comparison below.
    ASSERT_FALSE(one.empty());
    printed.clear();
    AppState.copies = 2;
    c.print();
    EXPECT_EQ(printed, one + one);
    for (int16_t copies : c.belowOne) {
        printed.clear();
        AppState.copies = copies;
        c.print();
        EXPECT_EQ(printed, "") << copies << " copies";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LabelCopies,
                         ::testing::Values(CopiesCase{"Strip3x1",
                                                      LabelSize::strip3x1,
                                                      printLabels3x1Or4x1,
                                                      [] {
                                                          // The manual style with an empty name leaves the
                                                          // heading empty, and the copies must still match.
                                                          AppState.headingStyle = HeadingStyle::manual;
                                                          AppState.manualName = "";
                                                      },
                                                      {0, -1, -32768}},
                                           CopiesCase{
                                               "Square2x2", LabelSize::square2x2, printLabels2x2, [] {}, {0, -3}},
                                           CopiesCase{"Wide5x1Half",
                                                      LabelSize::wide5x1Half,
                                                      printLabels5x1Half,
                                                      [] {
                                                          AppState.headingStyle = HeadingStyle::sequence;
                                                          AppState.sequenceName = "ABCDEFGHI 1";
                                                      },
                                                      {0, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
