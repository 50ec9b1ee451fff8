// SPDX-License-Identifier: MIT
// quorvex-render and the program's own labels on the virtual printer: every label size at its
// true physical size, measured on the PDF's text layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/document_probe.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/tmux_session.h"

namespace {

using escp_probe::Word;

// Kept as a string of its own because a hexadecimal escape takes in all the hexadecimal digits
// after it: "\x1b" written directly before "A" or "F" would be read as one longer number.
const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";
// Superscript, subscript and the code that ends both. They are built from ESC, so they must stay
// below it: objects in one file are initialised in the order they are defined.
const std::string S0 = ESC + "S0";
const std::string S1 = ESC + "S1";
const std::string T = ESC + "T";
const std::string kDate = "10-07-1992";

// Points: a quarter-inch margin; double-width pica 0.2 inch, condensed 1/17.14 inch a column.
constexpr double kMargin = 18.0;
constexpr double kWide = 14.4;
constexpr double kCondensed = 4.2;
constexpr double kCell = 14 * kCondensed;  // 0.817 inch
constexpr double kBodyLine = 6.0;          // 6/72 inch
// In points, like the other measures: less than a thousandth of an inch.
constexpr double kTolerance = 0.05;

// On Letter, whatever paper this system prefers.
std::string renderBinary() {
    return std::string("env -u LC_PAPER -u LC_ALL -u LANG PAPERSIZE=letter ") + QUORVEX_RENDER_BINARY;
}

// Pads and cuts in one step: the full width in blanks is added and the result cut to the width.
// NAME01.TXT has 10 characters, so it gets 4 blanks in a cell of 14 and 2 in one of 12.
std::string cell(const std::string& name, size_t width = 14) {
    return (name + std::string(width, ' ')).substr(0, width);
}
// The leading zero keeps the names at 10 characters for numbers up to 99, so the cells line up.
std::string name(int i) { return "NAME" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TXT"; }

// The label's first line in draft: the heading in double-width pica, then condensed.
std::string draftPreamble(const std::string& indent, const std::string& heading) {
    // The indent is sent while double width is on, so each blank of it moves the heading by kWide.
    // ESC ! 0 then clears the print modes, condensed among them, which is why the code for
    // condensed comes last. The zero byte is added as a one-character string because a literal
    // would end at it.
    return "\x12" + ESC + "P\x0e" + ESC + "H" + ESC + "x0" + indent + heading + ESC + "H" + ESC + "F" + ESC + "!" +
           std::string(1, '\0') + "\x0f";
}
// The indent comes after the preamble's switch to condensed, so its blanks are kCondensed wide: 12
// of them are 50.4 points.
std::string datePiece(const std::string& indent) { return indent + S1 + "Date: " + kDate + T + CRLF; }
// ESC A sets 6/72 inch and ESC 2 puts it into force, on printers that read the pair that way. No
// label sets the spacing back, so later copies in the same stream start with it.
const std::string kSpacing = ESC + "A\x06" + ESC + "2";

// Twelve lines: heading, rule, blank, six rows of names, rule, summary, blank. At 6 points each
// that is 72 points, one inch. The heading is padded to 11 wide columns, where the date starts,
// and its underscore keeps it a single word when the PDF is read back.
std::string label3x1() {
    std::string s = draftPreamble("", "DISK_ONE   ") + datePiece("");
    // The spacing changes before this line's line feed, so on the first copy only the heading line
    // advances 12 points: 12 + 11 x 6 = 78 to the second copy.
    s += std::string(54, '-') + kSpacing + CRLF;
    s += S0 + T + CRLF;
    for (int r = 1; r <= 6; ++r) {
        // Names run down the columns: the first row holds 1, 7, 13 and 19.
        s += S0 + cell(name(r)) + cell(name(r + 6)) + cell(name(r + 12)) + cell(name(r + 18)) + T + CRLF;
    }
    s += std::string(54, '-') + T + CRLF;
    s += S0 + " 24 FILES USED   12345 BYTES, WITH  345678 BYTES FREE. " + T + CRLF;
    s += S0 + " " + T + CRLF;
    return s;
}

// Twenty-four lines of 6 points make 144, two inches. The date has a line of its own here, and
// three line feeds pass before the spacing changes, so the first copy takes 3 x 12 + 21 x 6 = 162
// points.
std::string label2x2() {
    std::string s = draftPreamble("    ", "DISK") + CRLF + datePiece(std::string(12, ' '));
    s += std::string(40, '-') + CRLF;
    s += kSpacing + S0 + T + CRLF;
    // The last cell is cut to 12 so that the row is as wide as the rule: 14 + 14 + 12 = 40.
    for (int k = 1; k <= 12; ++k) s += S0 + cell(name(k)) + cell(name(k + 12)) + cell(name(k + 24), 12) + CRLF;
    s += S0 + "     " + CRLF;
    s += std::string(40, '-') + CRLF;
    s += S0 + " 36 FILES   12345 BYTES,  345678 BYTES.  " + CRLF;
    for (int i = 0; i < 4; ++i) s += " " + CRLF;
    s += " " + T + CRLF;
    return s;
}

// Eighteen lines of 6 points make 108, an inch and a half; the first copy, with two line feeds at
// the old spacing, takes 120.
std::string label5x1Half() {
    std::string s = draftPreamble("", "DISK_FIVE  ") + datePiece(std::string(25, ' '));
    s += std::string(79, '-') + CRLF;
    s += kSpacing + S0 + T + CRLF;
    for (int k = 1; k <= 9; ++k) {
        s += S0 + "     " + cell(name(k)) + cell(name(k + 9)) + cell(name(k + 18)) + cell(name(k + 27)) +
             cell(name(k + 36), 12) + CRLF;
    }
    s += std::string(79, '-') + CRLF;
    s += std::string(12, ' ') + S0 + " 45 FILES USED   12345 BYTES, WITH  345678 BYTES FREE. " + CRLF;
    for (int i = 0; i < 3; ++i) s += " " + CRLF;
    s += " " + T + CRLF;
    return s;
}

std::string repeated(const std::string& label, int copies) {
    std::string s;
    for (int i = 0; i < copies; ++i) s += label;
    return s;
}

// Exact matches, in the order they were read. Callers count on that order for the copies: .at(1)
// is the second copy's word, and it throws, failing the test, when there are fewer than two.
std::vector<Word> wordsNamed(const std::vector<Word>& all, const std::string& text) {
    std::vector<Word> out;
    for (const Word& w : all) {
        if (w.text == text) out.push_back(w);
    }
    return out;
}

class RenderTest : public ::testing::Test {
protected:
    // Runs quorvex-render; the PDF's words.
    std::vector<Word> render(const std::string& stream, const std::string& options = "") {
        const std::string input = folder.file("stream.prn"), pdf = folder.file("out.pdf");
        escp_probe::writeFile(input, stream);
        int status = -1;
        commandOutput(renderBinary() + " " + options + " " + shellQuoted(input) + " " + shellQuoted(pdf) + " 2>&1",
                      &status);
        // Not an ASSERT, which cannot be used in a function that returns a value; after a failure
        // the test goes on with whatever words the PDF gives.
        EXPECT_EQ(status, 0);
        return escp_probe::words(pdf);
    }
    // Googletest builds a new fixture for each test, so each has its own folder; a second render
    // in one test overwrites the first one's files.
    escp_probe::TempFolder folder;
};

// Positions and distances are in points, the horizontal ones from the left edge of the page;
// columns and rows describe the block of names.
struct LabelCase {
    const char* name;
    std::string label;
    const char* heading;
    double headingX;
    double copyDistance;  // from the second copy on: the first one starts at 1/6-inch spacing
    double dateX;
    double firstNameX;
    int columns;
    int rows;
};

TEST_F(RenderTest, EachLabelSizeAtItsTruePhysicalSize) {
    const LabelCase cases[] = {
        {"3x1: one inch copy to copy", label3x1(), "DISK_ONE", kMargin, 72.0, kMargin + 11 * kWide, kMargin, 4, 6},
        {"2x2: two inches, heading centred", label2x2(), "DISK", kMargin + 4 * kWide, 144.0, kMargin + 12 * kCondensed,
         kMargin, 3, 12},
        {"5x1 1/2: one and a half inches", label5x1Half(), "DISK_FIVE", kMargin, 108.0,
         kMargin + 11 * kWide + 25 * kCondensed, kMargin + 5 * kCondensed, 5, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three copies are the fewest that show the true distance, since the step from the first
        // to the second is longer.
        const std::vector<Word> words = render(repeated(c.label, 3));
        const std::vector<Word> headings = wordsNamed(words, c.heading);
        ASSERT_EQ(headings.size(), 3u);
        EXPECT_NEAR(headings[2].yMin - headings[1].yMin, c.copyDistance, kTolerance);
        EXPECT_GT(headings[1].yMin - headings[0].yMin, c.copyDistance);
        // The heading in double-width pica: 0.2 inch a character.
        EXPECT_NEAR(headings[0].xMin, c.headingX, kTolerance);
        EXPECT_NEAR(headings[0].width(), kWide * std::string(c.heading).size(), kTolerance);
        EXPECT_NEAR(wordsNamed(words, "Date:").at(1).xMin, c.dateX, kTolerance);

        // Names in cells of 14 condensed columns, body lines 6/72 inch apart, in the second copy.
        const Word first = wordsNamed(words, name(1)).at(1);
        EXPECT_NEAR(first.xMin, c.firstNameX, kTolerance);
        for (int column = 1; column < c.columns; ++column) {
            // With 6 rows, column 1 starts with name 1 + 1 x 6 = NAME07, which must be level with
            // NAME01 and one cell to its right.
            const Word w = wordsNamed(words, name(1 + column * c.rows)).at(1);
            EXPECT_NEAR(w.xMin - first.xMin, column * kCell, kTolerance) << column;
            EXPECT_NEAR(w.yMin, first.yMin, kTolerance);
        }
        for (int row = 1; row < c.rows; ++row) {
            EXPECT_NEAR(wordsNamed(words, name(1 + row)).at(1).yMin - first.yMin, row * kBodyLine, kTolerance) << row;
        }
        // Superscript names are smaller than the normal text of the rules.
        const Word rule = *std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text[0] == '-'; });
        EXPECT_NEAR(first.height() / rule.height(), 2.0 / 3.0, 0.02);
    }
}

TEST_F(RenderTest, EpsonFxSpacingMakesTheLabelTwiceAsTall) {
    const std::vector<Word> words = render(repeated(label3x1(), 3), "--printer-model=epson-fx");
    const std::vector<Word> headings = wordsNamed(words, "DISK_ONE");
    ASSERT_EQ(headings.size(), 3u);
    // This model takes ESC 2 as a return to 1/6 inch, so the 6/72 never applies: 12 lines x 12
    // points = 144. The first distance is therefore no different from the later ones.
    EXPECT_NEAR(headings[1].yMin - headings[0].yMin, 144.0, kTolerance);
    EXPECT_NEAR(headings[2].yMin - headings[1].yMin, 144.0, kTolerance);
}

TEST_F(RenderTest, LabelsKeepTheirPlaceAcrossPageBreaks) {
    // 132 label lines fill an 11-inch page; 25 labels run onto the third page.
    const std::vector<Word> words = render(repeated(label3x1(), 25));
    const std::vector<Word> headings = wordsNamed(words, "DISK_ONE");
    ASSERT_EQ(headings.size(), 25u);
    for (size_t i = 2; i < headings.size(); ++i) {
        // The second copy is 78 points below the first, and each one after it adds 72. Index 11 is
        // at 78 + 720 = 798, and 798 - 792 leaves it 6 points lower on page 2 than the first
        // heading is on page 1.
        const double expected = 78.0 + 72.0 * static_cast<double>(i - 1);  // from the top of the first page
        const double onPage = expected - 792.0 * (headings[i].page - 1);
        EXPECT_NEAR(headings[i].yMin - headings[0].yMin, onPage, kTolerance) << i;
    }
    EXPECT_EQ(headings.back().page, 3);
}

TEST_F(RenderTest, StandardInputToPngPages) {
    escp_probe::writeFile(folder.file("in.prn"), "first\x0csecond");
    int status = -1;
    // The cd takes effect before the redirection is opened, so both relative names lie in the
    // folder.
    commandOutput("cd " + shellQuoted(folder.path()) + " && " + renderBinary() + " - pages.png < in.prn", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(escp_probe::pngSize(folder.file("pages.png")), (std::pair<int, int>{2550, 3300}));
    // The first page keeps the name as given; the second gets its number before the extension.
    EXPECT_EQ(escp_probe::pngSize(folder.file("pages-2.png")), (std::pair<int, int>{2550, 3300}));
    EXPECT_FALSE(std::filesystem::exists(folder.file("pages-3.png")));
}

struct ProgramCase {
    const char* name;
    const char* sizeOption;
    double copyDistance;  // from the second run on
    // "NAME" follows four characters, a blank, "NO" and a blank, hence 4 wide columns from the
    // margin; the centred heading starts two columns further in.
    double nameX;         // "NAME" of the start-up heading " NO NAME "
};

// The real program, blank labels (key B) on the virtual printer, one run after another.
TEST(ProgramOnVirtualPrinter, BlankLabelRunsAtTrueSizeAndCompleteAfterEachRun) {
    const ProgramCase cases[] = {
        {"3x1", "L1", 72.0, kMargin + 4 * kWide},
        {"2x2, centred heading", "L3", 144.0, kMargin + 6 * kWide},
        {"5x1 1/2", "L4", 108.0, kMargin + 4 * kWide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        escp_probe::TempFolder folder;
        const std::string pdf = folder.file("labels.pdf");
        // Declared after the folder and so destroyed before it: the session ends before the folder
        // it prints into goes away.
        TmuxSession program(std::string(QUORVEX_BINARY) + " --sound=none --printer=" + shellQuoted(pdf) + " " +
                            c.sizeOption);
        ASSERT_TRUE(program.waitFor("Quor-Vex"));
        // Reads the PDF every 100 ms, up to 100 times, until it holds enough headings. When time
        // runs out it returns what it last saw, and the caller's ASSERT reports the shortage.
        auto headingsAfterRun = [&](size_t runs) {
            std::vector<Word> headings;
            for (int attempt = 0; attempt < 100 && headings.size() < runs; ++attempt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                headings = wordsNamed(escp_probe::words(pdf), "NAME");
            }
            return headings;
        };
        std::vector<Word> headings;
        for (size_t run = 1; run <= 3; ++run) {
            program.sendKeys("B");
            // Complete while the program waits for the next key.
            headings = headingsAfterRun(run);
            // The wait stops at this many headings or more, so equality also catches a key press
            // that prints twice.
            ASSERT_EQ(headings.size(), run);
        }
        EXPECT_NEAR(headings[2].yMin - headings[1].yMin, c.copyDistance, kTolerance);
        EXPECT_NEAR(headings[0].xMin, c.nameX, kTolerance);
        program.sendKeys("q");
        int status = -1;
        EXPECT_TRUE(program.waitForExit(10000, &status));
        // The three labels must share one page, with no empty page added at the end.
        EXPECT_EQ(escp_probe::pageCount(pdf), 1);
    }
}

struct FilledCase {
    const char* name;
    const char* sizeOption;
    double copyDistance;
    double headingX;           // "ORCHARD 92", the sample disk's volume label
    double firstNameX;         // BARN.FNT, the first name of the sorted sample disk
    // It depends on the size because the columns differ in length: the longer the column, the
    // later in the sorted list the next one begins.
    const char* secondColumn;  // the first name of the next column
};

// The real program reads the sample disk and prints its labels in Extra quality: heading, name
// cells, body lines and copies at their true size.
TEST(ProgramOnVirtualPrinter, SampleDiskLabelsAtTrueSize) {
    const FilledCase cases[] = {
        {"3x1", "L1", 72.0, kMargin, kMargin, "PLANTER.CFG"},
        {"2x2, centred heading", "L3", 144.0, kMargin + kWide, kMargin, "UTILS."},
        {"5x1 1/2", "L4", 108.0, kMargin, kMargin + 5 * kCondensed, "SETUP.EXE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        escp_probe::TempFolder folder;
        const std::string disk = folder.file("disk.img"), pdf = folder.file("labels.pdf");
        // The program works on a copy, so the sample that other tests read stays as it is whatever
        // happens to this disk.
        std::filesystem::copy_file(std::string(QUORVEX_SOURCE_DIR) + "/samples/sample-disk.img", disk);
        TmuxSession program(std::string(QUORVEX_BINARY) + " --sound=none --drive-a=" + shellQuoted(disk) +
                            " --printer=" + shellQuoted(pdf) + " P2 " + c.sizeOption);
        ASSERT_TRUE(program.waitFor("Quor-Vex"));
        std::vector<Word> words;
        for (size_t run = 1; run <= 3; ++run) {
            program.sendKeys("Enter");
            // The words carry over from the last run, so the count starts one short and the
            // document is read again until the new copy appears; only then, or after 100 tries, is
            // the next Enter sent.
            for (int attempt = 0; attempt < 100 && wordsNamed(words, "ORCHARD").size() < run; ++attempt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                words = escp_probe::words(pdf);
            }
        }
        const std::vector<Word> headings = wordsNamed(words, "ORCHARD");
        ASSERT_EQ(headings.size(), 3u);
        EXPECT_NEAR(headings[2].yMin - headings[1].yMin, c.copyDistance, kTolerance);
        EXPECT_NEAR(headings[0].xMin, c.headingX, kTolerance);
        // The volume label is read back as two words, so just the 7 letters of ORCHARD are
        // measured: 7 x 14.4 = 100.8 points.
        EXPECT_NEAR(headings[0].width(), 7 * kWide, kTolerance);

        // As with the made-up labels, the names are measured on the second copy, where the
        // 6/72-inch spacing is already in force.
        const Word first = wordsNamed(words, "BARN.FNT").at(1);
        const Word below = wordsNamed(words, "HARVEST.BAS").at(1);
        const Word next = wordsNamed(words, c.secondColumn).at(1);
        EXPECT_NEAR(first.xMin, c.firstNameX, kTolerance);
        EXPECT_NEAR(next.xMin - first.xMin, kCell, kTolerance);
        EXPECT_NEAR(below.yMin - first.yMin, kBodyLine, kTolerance);
        const Word rule = *std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text[0] == '-'; });
        // Superscript is two thirds of the normal height; the limit lies a little above that, but
        // well below full-size type.
        EXPECT_LT(first.height(), 0.7 * rule.height());
        program.sendKeys("q");
        int status = -1;
        EXPECT_TRUE(program.waitForExit(10000, &status));
    }
}

}  // namespace
