// SPDX-License-Identifier: MIT
// The virtual printer's label stock against the layouts' real output: it cuts the stream into
// labels exactly where the layouts end them, the first label of a document included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/stock/label_line_ends.h"
#include "host/stock/label_stocks.h"
#include "platform/escp/interpreter.h"
#include "platform/paper/label_stock.h"
#include "program/labels/label_layouts.h"
#include "tests/program/labels/label_fixture.h"

namespace {

struct LayoutCase {
    const char* name;
    LabelSize labelSize;
    void (*print)();
    int lines;               // lines of one label, counted from its layout table
    int linesBeforeSpacing;  // line feeds sent at 1/6 inch before the label selects 6/72 inch
};

class LabelStockCutTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        AppState.dateText = "10-07-1992";
        AppState.diskName = "STOCK DISK";
        AppState.copies = 3;
        loadListing({"ALPHA.TXT", "BETA.TXT"}, 2, 1000, 2000);
    }
};

TEST_F(LabelStockCutTest, EveryCopyIsOneLabelWithItsHeadingOnTop) {
    const LayoutCase cases[] = {
        {"3x1", LabelSize::strip3x1, printLabels3x1Or4x1, 12, 1},
        {"4x1", LabelSize::strip4x1, printLabels3x1Or4x1, 12, 1},
        {"2x2", LabelSize::square2x2, printLabels2x2, 24, 3},
        {"5x1 1/2", LabelSize::wide5x1Half, printLabels5x1Half, 18, 2},
    };
    constexpr int32_t kSixth = escp::kUnitsPerInch / 6, kBody = escp::kUnitsPerInch / 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printed.clear();
        AppState.labelSize = c.labelSize;
        c.print();
        const escp::LabelStock stock = labelStockOf(c.labelSize);
        ASSERT_EQ(std::count(printed.begin(), printed.end(), '\n'), 3 * c.lines);
        EXPECT_EQ(stock.lineEnds, c.lines);
        EXPECT_EQ(stock.height, c.lines * kBody);

        // The first byte ever printed: the printer still spaces at 1/6 inch.
        escp::Interpreter printer;
        printer.cutLabelsEvery(stock.lineEnds);
        printer.feed(printed);
        const auto& labels = printer.pages();
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(printer.currentPage(), 3u);
        for (const escp::Page& label : labels) {
            ASSERT_FALSE(label.runs.empty());
            EXPECT_EQ(label.runs.front().top, 0);
            EXPECT_NE(label.runs.front().text.find("STOCK"), std::string::npos);
        }
        // The taller first label: its first line feeds at 1/6 inch, the copies' at 6/72.
        const int32_t extra = c.linesBeforeSpacing * (kSixth - kBody);
        EXPECT_EQ(labels[0].length, stock.height + extra);
        EXPECT_EQ(labels[1].length, stock.height);
        EXPECT_EQ(labels[0].runs.back().top, labels[1].runs.back().top + extra);
        EXPECT_EQ(labels[1].runs.back().top, labels[2].runs.back().top);
    }
}

struct CommentCase {
    const char* name;
    LabelSize labelSize;
    void (*print)();
    size_t length;  // of comment 2
    int extraLines;
};

// Long comments break their rows; the host counts the breaks from the settings alone, before
// the run, and the count must be what the layout really sends.
TEST_F(LabelStockCutTest, LongCommentsLengthenEveryCopyAndTheCutFollows) {
    const CommentCase cases[] = {
        {"3x1: 77 characters fit", LabelSize::strip3x1, printLabels3x1Or4x1, 77, 0},
        {"3x1: 78 end at column 80", LabelSize::strip3x1, printLabels3x1Or4x1, 78, 1},
        {"4x1: 79 start a line of their own", LabelSize::strip4x1, printLabels3x1Or4x1, 79, 1},
        {"2x2: 160 start a line and wrap twice", LabelSize::square2x2, printLabels2x2, 160, 3},
        {"2x2: 200", LabelSize::square2x2, printLabels2x2, 200, 3},
        {"5x1 1/2: 72 fit after the indent", LabelSize::wide5x1Half, printLabels5x1Half, 72, 0},
        {"5x1 1/2: 73 end at column 80", LabelSize::wide5x1Half, printLabels5x1Half, 73, 1},
        {"5x1 1/2: 74 start a line of their own", LabelSize::wide5x1Half, printLabels5x1Half, 74, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printed.clear();
        AppState.labelSize = c.labelSize;
        AppState.listingMode = ListingMode::comments;
        AppState.copies = 2;
        CommentTable.clear();
        CommentTable(1) = "FIRST";
        CommentTable(2) = std::string(c.length, 'C');
        const LabelRun run = currentLabelRun();
        c.print();
        const int lines = labelStockOf(c.labelSize).lineEnds + c.extraLines;
        EXPECT_EQ(run.label.width, labelStockOf(c.labelSize).width);
        EXPECT_EQ(run.label.height, labelStockOf(c.labelSize).height);
        EXPECT_EQ(run.lineEnds, lines);
        ASSERT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2 * lines);

        escp::Interpreter printer;
        printer.cutLabelsEvery(run.lineEnds);
        printer.feed(printed);
        ASSERT_EQ(printer.pages().size(), 2u);
        for (const escp::Page& label : printer.pages()) {
            EXPECT_EQ(label.runs.front().top, 0);
            EXPECT_NE(label.runs.front().text.find("STOCK"), std::string::npos);
        }
    }
}

}  // namespace
