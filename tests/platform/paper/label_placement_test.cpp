// SPDX-License-Identifier: MIT
// Where the virtual printer puts each label: down continuous label stock or into the cells of
// a label sheet, measured on the PDF's text layer against positions worked out by hand from
// the stock's and the templates' own numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/stock/label_stocks.h"
#include "platform/documents/document_writer.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/paper/label_printer.h"
#include "platform/paper/label_roll.h"
#include "tests/support/document_probe.h"

namespace {

using escp_probe::Word;

const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";
const std::string S0 = ESC + "S0";
const std::string T = ESC + "T";
const std::string kSpacing = ESC + "A\x06" + ESC + "2";

constexpr double kTolerance = 0.05;
constexpr double kCondensed = 4.2;  // points a condensed column
constexpr double kInch = 72.0;
double mm(double millimetres) { return millimetres * 72.0 / 25.4; }
int32_t unitsOfPoints(double points) { return static_cast<int32_t>(std::lround(points * 150.0)); }

std::string heading(const std::string& name) {
    return "\x12" + ESC + "P\x0e" + ESC + "G" + ESC + "x1" + name + ESC + "G" + ESC + "E" + ESC + "!" +
           std::string(1, '\0') + "\x0f";
}
std::string rule(int columns) { return std::string(static_cast<size_t>(columns), '-'); }

// 24 lines: the 6/72-inch spacing starts on line 4.
std::string squareLabel(const std::string& name) {
    std::string s = heading(name) + CRLF + "            " + ESC + "S1Date: 10-07-1992" + T + CRLF;
    s += rule(40) + CRLF + kSpacing + S0 + T + CRLF;
    for (int row = 0; row < 12; ++row) s += S0 + "FILE" + std::to_string(row) + ".TXT" + CRLF;
    s += S0 + "     " + CRLF + rule(40) + CRLF + S0 + "  2 FILES     100 BYTES,     200 BYTES.  " + CRLF;
    for (int i = 0; i < 4; ++i) s += " " + CRLF;
    return s + " " + T + CRLF;
}

// 12 lines: the spacing starts with line 2.
std::string stripLabel(const std::string& name) {
    std::string s = heading(name) + ESC + "S1Date: 10-07-1992" + T + CRLF + rule(54) + kSpacing + CRLF;
    s += S0 + T + CRLF;
    for (int row = 0; row < 6; ++row) s += S0 + "FILE" + std::to_string(row) + ".TXT" + T + CRLF;
    s += rule(54) + T + CRLF + S0 + "  2 FILES USED     100 BYTES, WITH     200 BYTES FREE. " + T + CRLF;
    return s + S0 + " " + T + CRLF;
}

// 18 lines: the spacing starts on line 3.
std::string wideLabel(const std::string& name) {
    std::string s = heading(name) + std::string(25, ' ') + ESC + "S1Date: 10-07-1992" + T + CRLF;
    s += rule(79) + CRLF + kSpacing + S0 + T + CRLF;
    for (int row = 0; row < 9; ++row) s += S0 + "     FILE" + std::to_string(row) + ".TXT" + CRLF;
    s += rule(79) + CRLF + std::string(12, ' ') + S0 + "  2 FILES USED" + CRLF;
    for (int i = 0; i < 3; ++i) s += " " + CRLF;
    return s + " " + T + CRLF;
}

std::string labelOfSize(int labelSize, const std::string& name) {
    switch (labelSize) {
        case 3: return squareLabel(name);
        case 4: return wideLabel(name);
        default: return stripLabel(name);
    }
}

std::string name(int k) { return "LABEL" + std::to_string(k); }

// The stock of the menu's label size 1 to 4.
escp::LabelStock stockOf(int labelSize) { return labelStockOf(static_cast<LabelSize>(labelSize)); }

// The 2 3/4-inch diskette labels, 3 by 3 on Letter, in inches as their maker gives them.
escp::SheetTemplate inchTemplate() {
    escp::SheetTemplate t;
    t.name = "Avery 5196";
    t.paper = escp::kLetterPaper;
    t.labelWidth = t.labelHeight = 29700;  // 2.75 in
    t.cornerRadius = 675;
    t.margin = 675;  // 1/16 in
    t.grids = {{3, 3, 1350, 5400, 29700, 32400}};
    return t;
}

int32_t unitsOfMm(double millimetres) { return static_cast<int32_t>(std::lround(millimetres * 10800 / 25.4)); }

// 70 x 71.9 mm diskette labels, 2 by 4 on A4, in millimetres and a margin in points.
escp::SheetTemplate millimetreTemplate() {
    escp::SheetTemplate t;
    t.name = "Avery 7664";
    t.paper = {unitsOfMm(210), unitsOfMm(297)};
    t.labelWidth = unitsOfMm(70);
    t.labelHeight = unitsOfMm(71.9);
    t.cornerRadius = unitsOfMm(2.5);
    t.margin = unitsOfPoints(5);
    t.grids = {{2, 4, unitsOfMm(17), unitsOfMm(5), unitsOfMm(104.5), unitsOfMm(72)}};
    return t;
}

class LabelPlacementTest : public ::testing::Test {
protected:
    // Each run is one label size and its labels, numbered on from the runs before.
    std::vector<Word> print(const escp::PaperSetup& setup, const std::vector<std::pair<int, int>>& runs) {
        escp::LabelPrinter printer(escp::PrinterModel::ibm, setup);
        int k = 0;
        for (const auto& [labelSize, count] : runs) {
            printer.startRun(stockOf(labelSize));
            for (int i = 0; i < count; ++i) printer.feed(labelOfSize(labelSize, name(++k)));
        }
        pdf = folder.file("labels.pdf");
        escp::writePdfDocument(printer.pages(), pdf);
        return escp_probe::words(pdf);
    }
    // Where a label's words sit when its first line is at the top of plain paper.
    Word onPlainPaper(int labelSize, const std::string& text) {
        escp::Interpreter plain;
        plain.feed(labelOfSize(labelSize, name(1)));
        const std::string path = folder.file("plain.pdf");
        escp::writePdfDocument(plain.pages(), path);
        return escp_probe::word(escp_probe::words(path), text);
    }
    // The rule printed just under a heading word: line 3 of its label.
    static Word ruleUnder(const std::vector<Word>& words, const Word& heading, int columns) {
        for (const Word& w : words) {
            if (w.text == rule(columns) && w.page == heading.page && w.yMin > heading.yMin &&
                w.yMin < heading.yMin + 40 && w.xMin <= heading.xMin + 1 && w.xMax >= heading.xMax) {
                return w;
            }
        }
        ADD_FAILURE() << "no rule under " << heading.text;
        return {};
    }
    static std::vector<Word> rules(const std::vector<Word>& words, int columns) {
        std::vector<Word> out;
        for (const Word& w : words) {
            if (w.text == rule(columns)) out.push_back(w);
        }
        return out;
    }

    escp_probe::TempFolder folder;
    std::string pdf;
};

struct StockCase {
    const char* name;
    int labelSize;
    escp::PaperSize paper;
    int labels;
    int perPage;
    double pitch;  // points from one label to the next
};

// Continuous stock: half an inch of paper above the first label, whole labels only, each one
// printed a forty-eighth of an inch below its die-cut top.
TEST_F(LabelPlacementTest, StockHoldsWholeLabelsOnEveryPage) {
    const StockCase cases[] = {
        {"nine 2x2 on Letter: 5 and 4", 3, escp::kLetterPaper, 9, 5, 144.0},
        {"5x1 1/2 on Letter: the seventh would cross the page end", 4, escp::kLetterPaper, 7, 6, 108.0},
        {"5x1 1/2 on A4: seven fit", 4, escp::kA4Paper, 7, 7, 108.0},
        {"3x1 on Letter: ten a page", 1, escp::kLetterPaper, 11, 10, 72.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        escp::PaperSetup setup;
        setup.paper = c.paper;
        const std::vector<Word> words = print(setup, {{c.labelSize, c.labels}});
        const Word plain = onPlainPaper(c.labelSize, name(1));
        EXPECT_EQ(escp_probe::pageCount(pdf), (c.labels + c.perPage - 1) / c.perPage);
        for (int k = 1; k <= c.labels; ++k) {
            const Word w = escp_probe::word(words, name(k));
            const int slot = (k - 1) % c.perPage;
            EXPECT_EQ(w.page, 1 + (k - 1) / c.perPage) << k;
            EXPECT_NEAR(w.yMin, 36.0 + slot * c.pitch + 1.5 + plain.yMin, kTolerance) << k;
            EXPECT_NEAR(w.xMin, 18.0, kTolerance) << k;
        }
        // The first heading's ink well clear of the paper's top edge.
        EXPECT_GE(escp_probe::word(words, name(1)).yMin, 18.0);
    }
}

TEST_F(LabelPlacementTest, ThePageBreakNeverCutsALabel) {
    // Two 2x2 labels after a 3x1 run that filled most of a page: the second 2x2 label would
    // reach past the lower margin, so it starts the next page, whole.
    escp::PaperSetup setup;
    const std::vector<Word> words = print(setup, {{1, 8}, {3, 2}});
    const std::vector<Word> bottomRules = rules(words, 40);
    ASSERT_EQ(bottomRules.size(), 4u);
    const Word first = escp_probe::word(words, name(9)), second = escp_probe::word(words, name(10));
    EXPECT_EQ(first.page, 1);
    EXPECT_EQ(second.page, 2);
    EXPECT_EQ(bottomRules[1].page, 1);  // the first 2x2 label's lower rule stays with it
    EXPECT_EQ(bottomRules[2].page, 2);
    EXPECT_NEAR(first.yMin - escp_probe::word(words, name(8)).yMin, 72.0, kTolerance);
    EXPECT_NEAR(second.yMin, 36.0 + 1.5 + onPlainPaper(3, name(1)).yMin, kTolerance);
}

struct SheetCase {
    const char* name;
    escp::SheetTemplate sheet;
    size_t firstSlot;
    double offsetXmm, offsetYmm;
    int labels;
    // Cell k (from the first sheet's first cell, row by row) at these points.
    double cellWidth, cellHeight;
    int across, down;
    double left, top, stepAcross, stepDown;
    double pageWidth, pageHeight;
};

TEST_F(LabelPlacementTest, SheetCellsRowByRowEachLabelCentredAtTrueSize) {
    const SheetCase cases[] = {
        {"Avery 5196 in inches, twelve labels", inchTemplate(), 0, 0, 0, 12, 198, 198, 3, 3, 9, 36, 198, 216, 612, 792},
        {"Avery 7664 in millimetres", millimetreTemplate(), 0, 0, 0, 9, mm(70), mm(71.9), 2, 4, mm(17), mm(5),
         mm(104.5), mm(72), mm(210), mm(297)},
        {"a partly used sheet: from its eighth label", inchTemplate(), 7, 0, 0, 3, 198, 198, 3, 3, 9, 36, 198, 216, 612,
         792},
        {"a sheet fed off-centre", inchTemplate(), 0, 2.5, -1.5, 2, 198, 198, 3, 3, 9 + mm(2.5), 36 - mm(1.5), 198, 216,
         612, 792},
    };
    const Word plain = onPlainPaper(3, name(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        escp::PaperSetup setup;
        setup.sheet = c.sheet;
        setup.firstSlot = c.firstSlot;
        setup.sheetOffsetX = unitsOfMm(c.offsetXmm);
        setup.sheetOffsetY = unitsOfMm(c.offsetYmm);
        const std::vector<Word> words = print(setup, {{3, c.labels}});
        ASSERT_EQ(rules(words, 40).size(), 2u * c.labels);
        const auto size = escp_probe::pageSize(pdf);
        EXPECT_NEAR(size.first, c.pageWidth, 0.5);
        EXPECT_NEAR(size.second, c.pageHeight, 0.5);
        const int perSheet = c.across * c.down;
        for (int k = 0; k < c.labels; ++k) {
            const int slot = static_cast<int>(c.firstSlot) + k;
            const int cell = slot % perSheet;
            const double cellLeft = c.left + (cell % c.across) * c.stepAcross;
            // NOLINTNEXTLINE(bugprone-integer-division): the row the cell is in
            const double cellTop = c.top + (cell / c.across) * c.stepDown;
            // The 2x2 label is 40 condensed columns (168 points) wide and 2 inches tall.
            const Word w = escp_probe::word(words, name(k + 1));
            const Word topRule = ruleUnder(words, w, 40);
            EXPECT_EQ(w.page, 1 + slot / perSheet) << k;
            EXPECT_NEAR(topRule.xMin, cellLeft + (c.cellWidth - 168.0) / 2, kTolerance) << k;
            EXPECT_NEAR(topRule.xMax, cellLeft + (c.cellWidth + 168.0) / 2, kTolerance) << k;
            EXPECT_NEAR(w.yMin, cellTop + (c.cellHeight - 144.0) / 2 + plain.yMin, kTolerance) << k;
            EXPECT_NEAR(w.height(), plain.height(), kTolerance) << k;
        }
    }
}

TEST_F(LabelPlacementTest, ALabelTooLargeForItsCellIsScaledDownAndCentred) {
    clearExitNotes();
    escp::PaperSetup setup;
    setup.sheet = inchTemplate();
    const std::vector<Word> words = print(setup, {{1, 2}});
    // 3x1: 54 condensed columns (3.15 in) by 1 inch; the cell inside its margin is 2 5/8 inches.
    const double scale = (2.75 - 0.125) / 3.15;
    ASSERT_EQ(rules(words, 54).size(), 4u);
    const Word w = escp_probe::word(words, name(1));
    const Word firstRule = ruleUnder(words, w, 54);
    const Word secondRule = ruleUnder(words, escp_probe::word(words, name(2)), 54);
    EXPECT_NEAR(firstRule.width(), 54 * kCondensed * scale, kTolerance);
    EXPECT_NEAR(firstRule.xMin, 9 + (198 - 54 * kCondensed * scale) / 2, kTolerance);
    EXPECT_NEAR(secondRule.xMin, 9 + 198 + (198 - 54 * kCondensed * scale) / 2, kTolerance);
    const Word plain = onPlainPaper(1, name(1));
    EXPECT_NEAR(w.height(), plain.height() * scale, kTolerance);
    EXPECT_NEAR(w.yMin, 36 + (198 - kInch * scale) / 2 + plain.yMin * scale, kTolerance);
    EXPECT_EQ(exitNotes(), std::vector<std::string>{"labels scaled to 83% to fit Avery 5196"});
    clearExitNotes();
}

// A label printer's roll: one label a page as large as the label (2 1/8 x 2 3/4 inches), the
// print centred in what the head reaches (4, 16, 3 and 4 points in from the edges), scaled
// down only as far as that needs. The 2x2 label's 40-column rule is 168 points; the reach is
// 146 points wide and 178 high.
TEST_F(LabelPlacementTest, ARollTakesOneLabelAPageCentredInThePrintersReach) {
    clearExitNotes();
    escp::PaperSetup setup;
    setup.sheet = escp::labelRollSheet("the 54x70 mm label", {unitsOfPoints(153), unitsOfPoints(198)},
                                       {unitsOfPoints(4), unitsOfPoints(16), unitsOfPoints(3), unitsOfPoints(4)});
    const std::vector<Word> words = print(setup, {{3, 2}});
    EXPECT_EQ(escp_probe::pageCount(pdf), 2);
    const auto [width, height] = escp_probe::pageSize(pdf);
    EXPECT_NEAR(width, 153, kTolerance);
    EXPECT_NEAR(height, 198, kTolerance);
    const double scale = 146.0 / 168;
    const Word plain = onPlainPaper(3, name(1));
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(name(k));
        const Word w = escp_probe::word(words, name(k));
        EXPECT_EQ(w.page, k) << "one label a page";
        const Word firstRule = ruleUnder(words, w, 40);
        // Each scaled advance is a whole unit: 40 of them may gain up to 20 units, 0.13 points.
        EXPECT_NEAR(firstRule.width(), 146, 0.15);
        EXPECT_NEAR(firstRule.xMin, 4, 0.1);
        EXPECT_NEAR(w.yMin, 16 + (178 - 2 * kInch * scale) / 2 + plain.yMin * scale, kTolerance);
    }
    EXPECT_EQ(exitNotes(), std::vector<std::string>{"labels scaled to 86% to fit the 54x70 mm label"});
    clearExitNotes();
}

// Label-sized media: neither side over 6 inches, a point of rounding allowed.
TEST(LabelRoll, LabelSizedIsSixInchesOrLessBothWays) {
    const struct {
        double widthIn, heightIn;
        bool label;
    } cases[] = {{2.125, 2.75, true}, {6, 6, true},     {6.01, 4, true},
                 {4, 6.02, false},    {8.5, 11, false}, {2.44, 11, false}};
    for (const auto& c : cases) {
        const escp::PaperSize media{static_cast<int32_t>(c.widthIn * 10800), static_cast<int32_t>(c.heightIn * 10800)};
        EXPECT_EQ(escp::isLabelSized(media), c.label) << c.widthIn << " x " << c.heightIn;
    }
}

TEST_F(LabelPlacementTest, OutlinesOnlyWhereAsked) {
    escp::PaperSetup sheet;
    sheet.sheet = inchTemplate();
    escp::PaperSetup outlined = sheet;
    outlined.sheetOutlines = true;
    escp::PaperSetup stock;
    struct Case {
        const char* name;
        const escp::PaperSetup* setup;
        size_t outlines;
        escp::Outline first;
    };
    const Case cases[] = {
        {"a sheet prints nothing on the labels", &sheet, 0, {}},
        {"--outlines: every cell of the template", &outlined, 9, {1350, 5400, 29700, 29700, 675}},
        // 1/16 inch beside the print, as tall as the label's 24 lines
        {"label stock: each label's die cut", &stock, 2, {2700 - 675, 5400, 25200 + 1350, 21600, 675}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        escp::LabelPrinter printer(escp::PrinterModel::ibm, *c.setup);
        printer.startRun(stockOf(3));
        printer.feed(squareLabel("A") + squareLabel("B"));
        const escp::Page& page = printer.pages().at(0);
        ASSERT_EQ(page.outlines.size(), c.outlines);
        if (c.outlines == 0) continue;
        EXPECT_EQ(page.outlines[0].x, c.first.x);
        EXPECT_EQ(page.outlines[0].top, c.first.top);
        EXPECT_EQ(page.outlines[0].width, c.first.width);
        EXPECT_EQ(page.outlines[0].height, c.first.height);
        EXPECT_EQ(page.outlines[0].cornerRadius, c.first.cornerRadius);
    }
}

TEST_F(LabelPlacementTest, PngOfTheStockHasNoInkOnItsTopQuarterInch) {
    escp::LabelPrinter printer(escp::PrinterModel::ibm, escp::PaperSetup{});
    printer.startRun(stockOf(3));
    printer.feed(squareLabel("ORCHARD 92"));
    const std::string png = folder.file("stock.png");
    escp::writePngDocument(printer.pages(), png);
    const auto [first, last] = escp_probe::inkedRows(png);
    EXPECT_GE(first, 75);  // the die cut's top edge, half an inch down
    EXPECT_LE(first, 152);
    EXPECT_LT(last, 3300 - 75);
}

TEST_F(LabelPlacementTest, ALabelCutOffMidwayIsPlacedAgainWhenItGrows) {
    escp::PaperSetup setup;
    setup.sheet = inchTemplate();
    escp::LabelPrinter whole(escp::PrinterModel::ibm, setup), inPieces(escp::PrinterModel::ibm, setup);
    whole.startRun(stockOf(3));
    inPieces.startRun(stockOf(3));
    const std::string stream = squareLabel("A") + squareLabel("B") + squareLabel("C");
    whole.feed(stream);
    for (size_t at = 0; at < stream.size(); at += 97) {
        inPieces.feed(stream.substr(at, 97));
        inPieces.pages();
    }
    ASSERT_EQ(inPieces.pages().size(), 1u);
    const auto& a = whole.pages()[0].runs;
    const auto& b = inPieces.pages()[0].runs;
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].top, b[i].top);
    }
    // The sheet still has free cells: it may change.
    EXPECT_EQ(inPieces.currentPage(), 0u);
}

const escp::GlyphRun& runWith(const escp::Page& page, const std::string& text) {
    for (const escp::GlyphRun& run : page.runs) {
        if (run.text.find(text) != std::string::npos) return run;
    }
    ADD_FAILURE() << "no run with " << text;
    static const escp::GlyphRun none;
    return none;
}

struct SessionCase {
    const char* name;
    bool sheet;
    int firstSessionLabels;
    size_t expectedNextSlot;
};

// A second document that starts where the first one ended puts its first label where the
// first document's next label would have gone.
TEST_F(LabelPlacementTest, ALaterDocumentGoesOnFromTheNextFreeSlot) {
    const SessionCase cases[] = {
        {"sheet: after four of nine labels", true, 4, 4},
        {"sheet: a full sheet, the next one from its start", true, 9, 0},
        {"stock: after two labels of a page", false, 2, 2},
        {"stock: a full page", false, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        escp::PaperSetup setup;
        if (c.sheet) setup.sheet = inchTemplate();
        escp::LabelPrinter first(escp::PrinterModel::ibm, setup), oneLong(escp::PrinterModel::ibm, setup);
        first.startRun(stockOf(3));
        oneLong.startRun(stockOf(3));
        for (int k = 1; k <= c.firstSessionLabels; ++k) {
            first.feed(squareLabel(name(k)));
            oneLong.feed(squareLabel(name(k)));
        }
        oneLong.feed(squareLabel("NEXT"));
        ASSERT_EQ(first.nextSlot(), c.expectedNextSlot);

        setup.firstSlot = first.nextSlot();
        escp::LabelPrinter second(escp::PrinterModel::ibm, setup);
        second.startRun(stockOf(3));
        second.feed(squareLabel("NEXT"));
        const escp::GlyphRun& continued = runWith(second.pages().at(0), "NEXT");
        const escp::GlyphRun& expected = runWith(oneLong.pages().back(), "NEXT");
        EXPECT_EQ(continued.x, expected.x);
        EXPECT_EQ(continued.top, expected.top);
    }
}

TEST_F(LabelPlacementTest, ANewRunEndsALabelLeftShort) {
    // A run that ended two lines into a label: the next run's label starts a label of its own.
    escp::LabelPrinter printer(escp::PrinterModel::ibm, escp::PaperSetup{});
    printer.startRun(stockOf(3));
    printer.feed("short" + CRLF + "label" + CRLF);
    printer.startRun(stockOf(3));
    printer.feed(squareLabel("NEXT"));
    const escp::Page& page = printer.pages().at(0);
    const auto at = [&](const std::string& text) {
        for (const escp::GlyphRun& run : page.runs) {
            if (run.text.find(text) != std::string::npos) return run.top;
        }
        ADD_FAILURE() << text;
        return 0;
    };
    EXPECT_EQ(at("NEXT") - at("short"), 21600);
}

}  // namespace
