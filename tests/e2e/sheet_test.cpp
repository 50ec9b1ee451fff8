// SPDX-License-Identifier: MIT
// The sample disk's labels on label sheets and on label stock, through the real program in a
// real terminal, measured on the document against the sheet makers' and the stock's numbers.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/document_probe.h"
#include "tests/support/tmux_session.h"

namespace {

using escp_probe::Word;

constexpr double kMm = 72.0 / 25.4;
constexpr double kRule = 40 * 4.2;  // the 2x2 label's rule: 40 condensed columns, 2 1/3 inches
constexpr double kTolerance = 0.05;

std::string binary() { return QUORVEX_BINARY; }
std::string sampleDisk() { return std::string(QUORVEX_SOURCE_DIR) + "/samples/sample-disk.img"; }

class SheetEndToEnd : public ::testing::Test {
protected:
    // Starts the program on the sample disk with these options; stderr goes to a file.
    void start(const std::string& options, const std::string& document = "labels.pdf") {
        path = folder.file(document);
        tmux = std::make_unique<TmuxSession>(binary() + " --sound=none --drive-a=" + shellQuoted(sampleDisk()) +
                                             " --printer=" + shellQuoted(path) + " " + options + " 2>" +
                                             shellQuoted(folder.file("stderr.txt")));
        ASSERT_TRUE(tmux->waitFor("Quor-Vex")) << tmux->capture();
    }
    // Enter with this many copies; the words once the document holds all their headings.
    std::vector<Word> printCopies(int copies) {
        tmux->sendKeys("m");
        tmux->sendLiteral(std::to_string(copies));
        tmux->sendKeys("Enter");
        EXPECT_TRUE(tmux->waitFor(std::to_string(copies) + "      ]")) << tmux->capture();
        tmux->sendKeys("Enter");
        std::vector<Word> words;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (std::filesystem::exists(path)) words = escp_probe::words(path);
            if (headings(words).size() == static_cast<size_t>(copies)) break;
        }
        return words;
    }
    std::string quit() {
        tmux->sendKeys("q");
        int status = -1;
        EXPECT_TRUE(tmux->waitForExit(10000, &status));
        EXPECT_EQ(status, 0);
        return readFile(folder.file("stderr.txt"));
    }
    static std::vector<Word> headings(const std::vector<Word>& words) {
        std::vector<Word> out;
        for (const Word& w : words) {
            if (w.text == "ORCHARD") out.push_back(w);
        }
        return out;
    }
    // The rule on line 3 of the label whose heading this is.
    static Word ruleUnder(const std::vector<Word>& words, const Word& heading) {
        for (const Word& w : words) {
            if (w.text == std::string(40, '-') && w.page == heading.page && w.yMin > heading.yMin &&
                w.yMin < heading.yMin + 40 && w.xMin < heading.xMin && w.xMax > heading.xMax) {
                return w;
            }
        }
        ADD_FAILURE() << "no rule under the heading at " << heading.xMin << "," << heading.yMin;
        return {};
    }

    escp_probe::TempFolder folder;
    std::unique_ptr<TmuxSession> tmux;
    std::string path;
};

// Grey values of one page of a PDF rasterised at 72 dpi: one pixel a point.
struct Raster {
    explicit Raster(const std::string& pdf, const std::string& root) {
        commandOutput("pdftoppm -png -r 72 -f 1 -l 1 -singlefile " + shellQuoted(pdf) + " " + shellQuoted(root));
        image = cairo_image_surface_create_from_png((root + ".png").c_str());
    }
    ~Raster() { cairo_surface_destroy(image); }
    bool inkIn(int left, int top, int right, int bottom) const {
        cairo_surface_flush(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = top; y < bottom; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = left; x < right; ++x) {
                if ((row[x] & 0xFF) < 0xF0) return true;
            }
        }
        return false;
    }
    cairo_surface_t* image;
};

// Avery 5196: 2 3/4-inch labels 3 by 3 on Letter, the first at 1/8 inch by 1/2 inch, 2 3/4
// inches apart across and 3 inches down.
TEST_F(SheetEndToEnd, TwelveSquareLabelsOnAvery5196NineThenThreeEachCentredAtTrueSize) {
    start("--sheet=\"Avery 5196\" L3 P2");
    const std::vector<Word> words = printCopies(12);
    const std::vector<Word> all = headings(words);
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(escp_probe::pageCount(path), 2);
    const auto size = escp_probe::pageSize(path);
    EXPECT_NEAR(size.first, 612, 0.5);
    EXPECT_NEAR(size.second, 792, 0.5);
    int perPage[2] = {0, 0};
    for (const Word& heading : all) {
        ASSERT_TRUE(heading.page == 1 || heading.page == 2);
        ++perPage[heading.page - 1];
        const Word rule = ruleUnder(words, heading);
        // The label's 2 1/3 inches centred in the 198-point cell of its column, at true size.
        const int column = static_cast<int>((rule.xMin - 9) / 198);
        EXPECT_NEAR(rule.xMin, 9 + 198 * column + (198 - kRule) / 2, kTolerance);
        EXPECT_NEAR(rule.width(), kRule, kTolerance);
        // The label's 2 inches centred in the cell's 2 3/4: its top 27 points into the cell,
        // the rule two lines further down (12 points on copies, 24 on the document's first
        // label), give or take the type's ascent above its line.
        const int row = static_cast<int>((rule.yMin - 36) / 216);
        const double labelTop = 36 + 216 * row + (198 - 144) / 2.0;
        const bool first = heading.page == 1 && row == 0 && column == 0;
        EXPECT_NEAR(rule.yMin, labelTop + (first ? 24 : 12), 2.0) << row << "," << column;
    }
    EXPECT_EQ(perPage[0], 9);
    EXPECT_EQ(perPage[1], 3);
    // Nothing but the labels: no outline along the first cell's left and top edges.
    const Raster page(path, folder.file("page1"));
    EXPECT_FALSE(page.inkIn(7, 40, 12, 230));
    EXPECT_FALSE(page.inkIn(12, 34, 200, 38));
    EXPECT_EQ(quit(), "quorvex: 12 labels in " + path + ", pages 1-2\n");
}

// Avery 7664: 70 x 71.9 mm labels 2 by 4 on A4, from 17 mm and 5 mm, 104.5 and 72 mm apart.
TEST_F(SheetEndToEnd, Avery7664FitsItsA4Sheet) {
    start("--sheet=7664 --paper=a4 L3");
    const std::vector<Word> words = printCopies(3);
    const std::vector<Word> all = headings(words);
    ASSERT_EQ(all.size(), 3u);
    const auto size = escp_probe::pageSize(path);
    EXPECT_NEAR(size.first, 210 * kMm, 0.5);
    EXPECT_NEAR(size.second, 297 * kMm, 0.5);
    const double columns[] = {17 * kMm, (17 + 104.5) * kMm};
    const double rows[] = {5 * kMm, 77 * kMm};
    const std::pair<int, int> cells[] = {{0, 0}, {1, 0}, {0, 1}};  // row by row
    // In cell order: the headings are on their labels' first lines, level along a row.
    std::vector<Word> byCell = all;
    std::sort(byCell.begin(), byCell.end(), [](const Word& a, const Word& b) {
        return a.yMin + 1 < b.yMin || (std::abs(a.yMin - b.yMin) <= 1 && a.xMin < b.xMin);
    });
    std::vector<Word> rules;
    for (const Word& heading : byCell) rules.push_back(ruleUnder(words, heading));
    for (size_t i = 0; i < 3; ++i) {
        const auto [column, row] = cells[i];
        EXPECT_NEAR(rules[i].xMin, columns[column] + (70 * kMm - kRule) / 2, kTolerance) << i;
        const double labelTop = rows[row] + (71.9 * kMm - 144) / 2;
        EXPECT_NEAR(rules[i].yMin, labelTop + (i == 0 ? 24 : 12), 2.0) << i;
    }
    quit();
}

TEST_F(SheetEndToEnd, AStripLabelTooWideForTheSheetIsScaledAndSaidSoAtTheEnd) {
    start("--sheet=5196 L1");
    const std::vector<Word> words = printCopies(1);
    ASSERT_EQ(headings(words).size(), 1u);
    EXPECT_EQ(quit(),
              "quorvex: labels scaled to 83% to fit Avery 5196\n"
              "quorvex: 1 label in " +
                  path + ", page 1\n");
}

// Continuous stock: 2-inch labels from half an inch down, five to a Letter page, each whole.
TEST_F(SheetEndToEnd, NineSquareLabelsOnStockAreWholeOnEveryPage) {
    start("L3 P2");
    const std::vector<Word> words = printCopies(9);
    const std::vector<Word> all = headings(words);
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(escp_probe::pageCount(path), 2);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].page, i < 5 ? 1 : 2) << i;
        const double labelTop = 36 + 144 * static_cast<double>(i % 5) + 1.5;
        EXPECT_NEAR(ruleUnder(words, all[i]).yMin, labelTop + (i == 0 ? 24 : 12), 2.0) << i;
        EXPECT_GE(all[i].yMin, 18.0);  // a laser printer cannot print the top quarter inch
    }
    // Each label's lower rule, the summary and the files on the page of its heading.
    for (int page = 1; page <= 2; ++page) {
        int rules = 0, summaries = 0;
        for (const Word& w : words) {
            rules += w.page == page && w.text == std::string(40, '-');
            summaries += w.page == page && w.text == "FILES";
        }
        EXPECT_EQ(rules, page == 1 ? 10 : 8);
        EXPECT_EQ(summaries, page == 1 ? 5 : 4);
    }
    quit();
}

TEST_F(SheetEndToEnd, ThePngOfTheStockHasNoInkOnItsTopQuarterInch) {
    start("L3 P2", "labels.png");
    tmux->sendKeys("Enter");
    for (int attempt = 0; attempt < 100 && !std::filesystem::exists(path); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    quit();
    const auto [first, last] = escp_probe::inkedRows(path);
    EXPECT_GE(first, 75);
    EXPECT_LT(first, 160);
}

struct CommandCase {
    const char* name;
    std::string arguments;
    int status;
    const char* out;  // at the start of standard output
    const char* err;  // somewhere in standard error
};

TEST(SheetCommandLine, ListsAndUsageErrorsBeforeTheProgramStarts) {
    const CommandCase cases[] = {
        {"a header, then the diskette labels", "--sheet=list L3", 0,
         "SHEET                    LABEL SIZE                  LABELS  SCALE  PAPER      DESCRIPTION\n"
         "Avery 5096 ",
         ""},
        {"a name that is no sheet", "--sheet=51960 L3", 2, "",
         "no label sheet 51960; the closest are Avery 5160, Avery 5196"},
        {"a part two brands have", "--sheet=5096", 2, "", "could be any of Avery 5096, Herma 5096"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        escp_probe::TempFolder folder;
        int status = -1;
        const std::string err = folder.file("err.txt");
        const std::string out =
            commandOutput(binary() + " " + c.arguments + " </dev/null 2>" + shellQuoted(err), &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out.rfind(c.out, 0), 0u) << out.substr(0, 200);
        EXPECT_NE(readFile(err).find(c.err), std::string::npos) << readFile(err);
    }
}

// The list is of the stock made for the label: business cards and full sheets hold a 3x1 label
// as well, but only --sheet=list=all shows them, with every other sheet of the database.
TEST(SheetCommandLine, TheListHoldsTheStockForTheLabelAndListAllEverySheet) {
    int status = -1;
    const std::string list = commandOutput(binary() + " --sheet=list L1 </dev/null 2>/dev/null", &status);
    EXPECT_EQ(status, 0);
    const std::string all = commandOutput(binary() + " --sheet=list=all L1 </dev/null 2>/dev/null", &status);
    EXPECT_EQ(status, 0);
    for (const char* kind : {"Business Cards", "Full Sheet Labels"}) {
        EXPECT_EQ(list.find(kind), std::string::npos) << kind;
        EXPECT_NE(all.find(kind), std::string::npos) << kind;
    }
    EXPECT_NE(list.find("\nAvery 5196 "), std::string::npos) << "a diskette label, scaled";
    EXPECT_NE(list.find("\nOnline Labels OL75 "), std::string::npos) << "4 x 1 inch labels hold the 3x1 label";
    const auto rows = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    EXPECT_LT(rows(list), 150);
    EXPECT_GT(rows(all), 3 * rows(list));
}

}  // namespace
