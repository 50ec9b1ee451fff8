// SPDX-License-Identifier: MIT
// A label sheet that one session leaves partly used is filled on by the next, in its next
// free cell, with the earlier labels still on it; another layout starts a sheet of its own.
#include "platform/paper/paper_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/documents/document_printer.h"
#include "tests/support/document_probe.h"

namespace {

using escp_probe::Word;

const std::string CRLF = "\r\n";
constexpr double kTolerance = 0.05;
// The menu's 2x2 label: as wide as its 40 condensed columns of rule (40 x 630 units), 24 lines
// at 1/12 inch.
constexpr LabelRun kSquareLabels{LabelExtent{25200, 21600}, 24};

// Avery 5196 as its maker gives it: 2 3/4-inch labels, 3 by 3 on Letter, the first 1/8 inch
// from the left and 1/2 inch from the top, 2 3/4 inches apart across and 3 inches down.
escp::SheetTemplate avery5196() {
    escp::SheetTemplate t;
    t.name = "Avery 5196";
    t.paper = escp::kLetterPaper;
    t.labelWidth = t.labelHeight = 29700;
    t.cornerRadius = 675;
    t.margin = 675;
    t.grids = {{3, 3, 1350, 5400, 29700, 32400}};
    return t;
}

std::string name(int k) { return "LABEL" + std::to_string(k); }

std::string squareLabel(const std::string& text) {
    std::string s = text + CRLF;
    for (int line = 1; line < 24; ++line) s += " " + CRLF;
    return s;
}

escp::PaperSetup onSheet(int32_t offsetX = 0) {
    escp::PaperSetup setup;
    setup.paper = escp::kLetterPaper;
    setup.sheet = avery5196();
    setup.sheetOffsetX = offsetX;
    return setup;
}

// Labels first to last (1-based) printed in one session.
void printLabels(const std::string& path, const escp::PaperSetup& paper, int first, int last) {
    auto sink = openDocumentPrinter(printerTargetOf(path), paper);
    sink->startLabelRun(kSquareLabels);
    for (int k = first; k <= last; ++k) {
        sink->write(squareLabel(name(k)));
        sink->idle();  // the document brought up to date after each label, as the program's waits do
    }
    sink->close();
}

class EscpSheetSessionsTest : public ::testing::Test {
protected:
    escp_probe::TempFolder folder;
    std::string pdf = folder.file("labels.pdf");
};

TEST_F(EscpSheetSessionsTest, ALaterSessionFillsTheNextFreeCellsAndKeepsTheEarlierLabels) {
    printLabels(pdf, onSheet(), 1, 4);
    printLabels(pdf, onSheet(), 5, 7);
    ASSERT_TRUE(escp_probe::strictlyValidPdf(pdf));
    EXPECT_EQ(escp_probe::pageCount(pdf), 1);
    const std::vector<Word> words = escp_probe::words(pdf);
    // Where the name stands in its cell, as the first label in the top left cell shows it.
    const Word first = escp_probe::word(words, name(1));
    const double insetX = first.xMin - 9.0, insetY = first.yMin - 36.0;
    EXPECT_GT(insetX, 0.0);
    EXPECT_LT(insetX, 198.0);
    EXPECT_GT(insetY, 0.0);
    EXPECT_LT(insetY, 198.0);
    // Cell k-1 of the sheet, row by row, in points from the sheet's top left corner.
    const double left[] = {9, 207, 405, 9, 207, 405, 9};
    const double top[] = {36, 36, 36, 252, 252, 252, 468};
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(name(k));
        const Word w = escp_probe::word(words, name(k));
        EXPECT_EQ(w.page, 1);
        EXPECT_NEAR(w.xMin, left[k - 1] + insetX, kTolerance);
        EXPECT_NEAR(w.yMin, top[k - 1] + insetY, kTolerance);
    }
    // A third session takes the last two cells and goes on onto a new sheet.
    printLabels(pdf, onSheet(), 8, 10);
    ASSERT_TRUE(escp_probe::strictlyValidPdf(pdf));
    const std::vector<Word> after = escp_probe::words(pdf);
    EXPECT_EQ(escp_probe::pageCount(pdf), 2);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(escp_probe::word(after, name(k)).page, 1) << k;
    EXPECT_NEAR(escp_probe::word(after, name(9)).xMin, 405.0 + insetX, kTolerance);
    EXPECT_NEAR(escp_probe::word(after, name(9)).yMin, 468.0 + insetY, kTolerance);
    const Word tenth = escp_probe::word(after, name(10));
    EXPECT_EQ(tenth.page, 2);
    EXPECT_NEAR(tenth.xMin, 9.0 + insetX, kTolerance);
    EXPECT_NEAR(tenth.yMin, 36.0 + insetY, kTolerance);
}

TEST_F(EscpSheetSessionsTest, AnotherLayoutStartsASheetOfItsOwn) {
    struct Case {
        const char* what;
        escp::PaperSetup second;
    };
    escp::PaperSetup stock;
    stock.paper = escp::kLetterPaper;
    escp::PaperSetup fromThirdCell = onSheet();
    fromThirdCell.firstSlot = 2;  // a sheet the user says is started elsewhere
    fromThirdCell.firstSlotChosen = true;
    escp::PaperSetup freshSheet = onSheet();
    freshSheet.firstSlotChosen = true;  // --sheet-start=1
    const Case cases[] = {
        {"the sheet fed 1/8 inch further right", onSheet(1350)},
        {"label stock", stock},
        {"a sheet started at its third cell", fromThirdCell},
        {"a fresh sheet from its first cell", freshSheet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(pdf);
        printLabels(pdf, onSheet(), 1, 4);
        printLabels(pdf, c.second, 5, 5);
        EXPECT_EQ(escp_probe::pageCount(pdf), 2);
        const std::vector<Word> words = escp_probe::words(pdf);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(escp_probe::word(words, name(k)).page, 1) << k;
        EXPECT_EQ(escp_probe::word(words, name(5)).page, 2);
    }
}

// Pixels and paper record alike: a page filled over three sessions is the page one session
// would have printed.
TEST_F(EscpSheetSessionsTest, APngDocumentFillsItsLastSheetOnAsOneSessionWould) {
    escp_probe::TempFolder references;
    const std::string seven = references.file("seven.png"), ten = references.file("ten.png");
    printLabels(seven, onSheet(), 1, 7);
    printLabels(ten, onSheet(), 1, 10);

    const std::string png = folder.file("labels.png");
    printLabels(png, onSheet(), 1, 4);
    printLabels(png, onSheet(), 5, 7);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"labels.png"}));
    EXPECT_TRUE(readFile(png) == readFile(seven));

    printLabels(png, onSheet(), 8, 10);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"labels-2.png", "labels.png"}));
    EXPECT_TRUE(readFile(png) == readFile(ten));
    EXPECT_TRUE(readFile(folder.file("labels-2.png")) == readFile(references.file("ten-2.png")));
}

TEST_F(EscpSheetSessionsTest, APngDocumentOnAnotherLayoutStartsANewPageAndKeepsTheOldOne) {
    const std::string png = folder.file("labels.png");
    printLabels(png, onSheet(), 1, 4);
    const double ink = escp_probe::inkOfPng(png);
    printLabels(png, onSheet(1350), 5, 7);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"labels-2.png", "labels.png"}));
    EXPECT_DOUBLE_EQ(escp_probe::inkOfPng(png), ink);
}

}  // namespace
