// SPDX-License-Identifier: MIT
// The status row's text: where a print run's labels went, and the parts that fit one row.
#include "host/box/status_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the two steps that make the status row: labelsWentText words a print run's result from
// the label count and the parsed printer target, and statusRowText joins such parts with "; " as
// long as they fit the width. Both are compared as plain strings, with no screen or printer
// involved.
TEST(StatusRow, WhereTheLabelsWentByTheKindOfTarget) {
    struct Case {
        int labels;
        const char* target;
        const char* text;
    };
    // A count of 0 gives no text at all, which statusRowText then leaves out together with its
    // separator.
    const Case cases[] = {
        {3, "quorvex-labels.pdf", "3 labels went to quorvex-labels.pdf"},
        {1, "box1.png", "1 label went to box1.png"},
        {2, "labels.prn", "2 labels went to labels.prn"},
        {1, "/dev/usb/lp0", "1 label went to /dev/usb/lp0"},
        {4, "|lp -o raw", "4 labels went to the command lp -o raw"},
        {1, "cups:Office", "1 label went to CUPS queue \"Office\""},
        {2, "cups:", "2 labels went to the default CUPS queue"},
        {0, "labels.pdf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(labelsWentText(c.labels, printerTargetOf(c.target)), c.text);
    }
}

TEST(StatusRow, TheWholePartsThatFitInTheirOrder) {
    const std::string disks = "A: box1/0042.img, 42 of 300";  // 27 columns
    const std::string run = "3 labels went to box1.pdf";      // 25
    const std::string hint(40, 'h');
    EXPECT_EQ(statusRowText({"", "", ""}, 80), "");
    EXPECT_EQ(statusRowText({disks, "", ""}, 80), disks);
    EXPECT_EQ(statusRowText({"", run, ""}, 80), run);
    EXPECT_EQ(statusRowText({disks, run, ""}, 80), disks + "; " + run);
    EXPECT_EQ(statusRowText({disks, run, hint}, 80), disks + "; " + run) << "94 columns: the hint does not fit";
    // 27 + 2 + 25 + 2 + 40 makes 96, so a row that fills the width exactly still fits.
    EXPECT_EQ(statusRowText({disks, run, hint}, 96), disks + "; " + run + "; " + hint);
    EXPECT_EQ(statusRowText({"", run, hint}, 80), run + "; " + hint);
    // The first part is kept even at 90 columns in a row of 80, neither cut nor dropped; only what
    // follows it is left out.
    EXPECT_EQ(statusRowText({std::string(90, 'x'), run, ""}, 80), std::string(90, 'x')) << "the first part, whole";
    // Columns, not bytes: É is one.
    EXPECT_EQ(statusRowText({"\xc3\x89", std::string(77, 'y')}, 80), "\xc3\x89; " + std::string(77, 'y'));
}

}  // namespace
