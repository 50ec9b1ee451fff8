// SPDX-License-Identifier: MIT
// The printer mechanism's page model: where each character lands, in 1/10800 inch.
#include "platform/escp/interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using escp::GlyphRun;
using escp::Interpreter;
using escp::Page;
using escp::PrinterModel;
using escp::Script;

const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";
std::string repeat(char c, size_t n) { return std::string(n, c); }
// Gives a string of one character for 0 too, where a literal "\0" joined with + would add nothing.
std::string byte(int b) { return std::string(1, static_cast<char>(b)); }

// Paper coordinates: column 1 starts a quarter inch in; pica is 1/10 inch, 1/6 inch a line.
constexpr int kMargin = 2700;
// 10800 / 10 units.
constexpr int kPica = 1080;
// 12 characters an inch: 10800 / 12.
constexpr int kElite = 900;
// 120 characters in 7 inches: 7 * 10800 / 120. That is a little over 17 an inch, and still a whole
// number of units.
constexpr int kCondensed = 630;
// 10800 / 6 units.
constexpr int kSixth = 1800;

// One character of the page: where it starts, the line top and its advance.
struct Placed {
    // Unsigned, so that bytes above 127 compare as 128 to 255 whether or not plain char is signed.
    unsigned char character;
    // Pages count from 0, and top is measured from the top of its own page.
    int page, x, top, advance;
};

// Spreads the runs out into single characters. All characters of a run share one style, so the
// i-th stands i advances right of the start: in a pica run at 2700 the third is at 2700 + 2 * 1080
// = 4860.
std::vector<Placed> placed(const Interpreter& printer) {
    std::vector<Placed> out;
    for (size_t p = 0; p < printer.pages().size(); ++p) {
        for (const GlyphRun& run : printer.pages()[p].runs) {
            for (size_t i = 0; i < run.text.size(); ++i) {
                out.push_back({static_cast<unsigned char>(run.text[i]), static_cast<int>(p),
                               run.x + run.style.advance * static_cast<int>(i), run.top, run.style.advance});
            }
        }
    }
    return out;
}

// The first placed occurrence of a character.
Placed find(const Interpreter& printer, char c) {
    // The search goes by page, then run, then character, so a probe is only meaningful if it
    // appears once in the stream.
    for (const Placed& p : placed(printer)) {
        if (p.character == static_cast<unsigned char>(c)) return p;
    }
    ADD_FAILURE() << "character " << c << " not printed";
    // ADD_FAILURE marks the test as failed but does not leave the function, so a zeroed entry is
    // returned and the remaining cases still run.
    return {};
}

// Each call makes a new printer, so no mode of one case reaches the next.
Interpreter printed(const std::string& stream, PrinterModel model = PrinterModel::ibm) {
    Interpreter printer(model);
    printer.feed(stream);
    return printer;
}

struct PositionCase {
    const char* name;
    std::string stream;
    char probe;  // a character that appears once
    // Where the probe has to land. The advance also shows which pitch and width were in force when
    // it was printed.
    int page, x, top, advance;
};

TEST(EscpPageModel, WhereCharactersLand) {
    // The printed line is 8 inches, 86400 units: 80 pica or 96 elite characters fill it exactly.
    // 137 condensed ones take 86310, and one more would need 86940. The wrap waits for the next
    // printable character, so CR LF after a full line moves down one line, not two. Line feeds are
    // fractions of 10800, such as 7/72 = 1050 and 30/216 = 1500. Some literals are split because a
    // hex escape would take a following 'a' as another digit.
    const PositionCase cases[] = {
        {"80 pica characters then CR LF advance one line only", repeat('a', 80) + CRLF + "Z", 'Z', 0, kMargin, kSixth,
         kPica},
        {"the 80th pica character still ends at the right margin", repeat('a', 79) + "Z", 'Z', 0, kMargin + 79 * kPica,
         0, kPica},
        {"an 81st pica character wraps", repeat('a', 80) + "Z", 'Z', 0, kMargin, kSixth, kPica},
        {"96 elite characters fit, the 97th wraps", ESC + "M" + repeat('a', 96) + "Z", 'Z', 0, kMargin, kSixth, kElite},
        {"137 condensed characters fit, the 138th wraps", "\x0f" + repeat('a', 137) + "Z", 'Z', 0, kMargin, kSixth,
         kCondensed},
        {"DC2 ends condensed",
         "\x0f"
         "a\x12Z",
         'Z', 0, kMargin + kCondensed, 0, kPica},
        {"ESC g is 15 cpi", ESC + "gaZ", 'Z', 0, kMargin + 720, 0, 720},
        {"ESC P after ESC M is pica again", ESC + "M" + ESC + "PaZ", 'Z', 0, kMargin + kPica, 0, kPica},
        {"SO doubles the width",
         "\x0e"
         "aZ",
         'Z', 0, kMargin + 2 * kPica, 0, 2 * kPica},
        {"SO then CR: normal again",
         "\x0e"
         "aa\rZ",
         'Z', 0, kMargin, 0, kPica},
        {"SO then LF: normal again",
         "\x0e"
         "a\nZ",
         'Z', 0, kMargin, kSixth, kPica},
        {"DC4 ends SO within the line",
         "\x0e"
         "a\x14Z",
         'Z', 0, kMargin + 2 * kPica, 0, kPica},
        {"ESC SO is SO",
         ESC + "\x0e"
               "aZ",
         'Z', 0, kMargin + 2 * kPica, 0, 2 * kPica},
        {"SO on condensed: 60 characters per 7 inches doubled",
         "\x0f\x0e"
         "aZ",
         'Z', 0, kMargin + 1260, 0, 1260},
        {"ESC W 1 lasts past the line end", ESC + "W1a\r\nZ", 'Z', 0, kMargin, kSixth, 2 * kPica},
        {"ESC W 0 ends it", ESC + "W" + byte(1) + "a" + ESC + "W" + byte(0) + "Z", 'Z', 0, kMargin + 2 * kPica, 0,
         kPica},
        {"ESC x 0 keeps the pitch", ESC + "x1a" + ESC + "x0Z", 'Z', 0, kMargin + kPica, 0, kPica},
        {"superscript has the same advance", ESC + "S0aZ", 'Z', 0, kMargin + kPica, 0, kPica},
        {"BS steps back one character", "ab\bZ", 'Z', 0, kMargin + kPica, 0, kPica},
        {"BS at the margin stays", "\bZ", 'Z', 0, kMargin, 0, kPica},
        {"HT goes to the next eighth column", "a\tZ", 'Z', 0, kMargin + 8 * kPica, 0, kPica},
        {"LF alone returns the carriage", "abc\nZ", 'Z', 0, kMargin, kSixth, kPica},
        {"VT feeds a line like LF", "a\x0bZ", 'Z', 0, kMargin, kSixth, kPica},
        {"ESC 0 is 1/8 inch", ESC + "0\r\nZ", 'Z', 0, kMargin, 1350, kPica},
        {"ESC 1 is 7/72 inch", ESC + "1\r\nZ", 'Z', 0, kMargin, 1050, kPica},
        {"ESC 3 n is n/216 inch", ESC + "3" + byte(30) + "\r\nZ", 'Z', 0, kMargin, 1500, kPica},
        {"FF starts the next page at the top", "a\r\n\x0cZ", 'Z', 1, kMargin, 0, kPica},
        {"ESC @ restores pica and 1/6 inch", ESC + "M" + ESC + "0" + "\x0f" + ESC + "@\r\nZ", 'Z', 0, kMargin, kSixth,
         kPica},
        {"NUL, BEL, CAN and DEL print nothing", std::string("a\0\x07\x18\x7fZ", 6), 'Z', 0, kMargin + kPica, 0, kPica},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Interpreter printer = printed(c.stream);
        const Placed p = find(printer, c.probe);
        EXPECT_EQ(p.page, c.page);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.advance, c.advance);
    }
}

struct MasterSelectCase {
    // The parameter byte of ESC !, in which each bit stands for one mode.
    int bits;
    int advance;
    bool emphasized, doubleStrike, italic, underline;
};

TEST(EscpPageModel, MasterSelectSetsEveryMode) {
    // 1 is elite, 4 condensed, 8 emphasized, 16 double strike, 32 double width, 64 italic and 128
    // underline. Bit 2 alone leaves all the checked modes off. Bits combine: 5 is elite and
    // condensed, 540 units or 20 an inch, and 255 doubles that to 1080 with every other checked
    // mode on.
    const MasterSelectCase cases[] = {
        {0, kPica, false, false, false, false},       {1, kElite, false, false, false, false},
        {2, kPica, false, false, false, false},       {4, kCondensed, false, false, false, false},
        {5, 540, false, false, false, false},         {8, kPica, true, false, false, false},
        {16, kPica, false, true, false, false},       {32, 2 * kPica, false, false, false, false},
        {33, 2 * kElite, false, false, false, false}, {64, kPica, false, false, true, false},
        {128, kPica, false, false, false, true},      {255, 2 * 540, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        // Everything on first, so that clear bits are seen to clear.
        const Interpreter printer = printed("\x0e" + ESC + "E" + ESC + "G" + "\x0f" + ESC + "!" + byte(c.bits) + "Z");
        // The stream prints nothing before the Z, so the first run is the one with the Z. If
        // nothing was printed, at() throws instead of reading past the end.
        const GlyphRun& run = printer.pages().at(0).runs.at(0);
        EXPECT_EQ(run.style.advance, c.advance);
        EXPECT_EQ(run.style.emphasized, c.emphasized);
        EXPECT_EQ(run.style.doubleStrike, c.doubleStrike);
        EXPECT_EQ(run.style.italic, c.italic);
        EXPECT_EQ(run.style.underline, c.underline);
    }
}

TEST(EscpPageModel, WeightAndQualitySwitches) {
    // One letter follows each switch, so each letter shows the state that switch left. ESC x is
    // given both the digit '1' and the bytes 0 and 1, since either form has to work.
    const Interpreter printer = printed("a" + ESC + "Eb" + ESC + "Fc" + ESC + "Gd" + ESC + "He" + ESC + "x1f" + ESC +
                                        "x" + byte(0) + "g" + ESC + "x" + byte(1) + "h");
    const auto& runs = printer.pages().at(0).runs;
    // Returns a copy of the style of the run that holds the letter. Letters are looked up by text
    // and not by run number, so the test does not depend on how the runs are divided.
    auto styleOf = [&](char c) {
        for (const GlyphRun& run : runs) {
            if (run.text.find(c) != std::string::npos) return run.style;
        }
        ADD_FAILURE() << c;
        return escp::TypeStyle{};
    };
    EXPECT_FALSE(styleOf('a').emphasized);
    EXPECT_TRUE(styleOf('b').emphasized);
    EXPECT_FALSE(styleOf('c').emphasized);
    EXPECT_TRUE(styleOf('d').doubleStrike);
    EXPECT_FALSE(styleOf('e').doubleStrike);
    // No ESC x has come yet at this letter, so this checks that draft is the starting quality.
    EXPECT_EQ(styleOf('e').quality, escp::Quality::draft);
    EXPECT_EQ(styleOf('f').quality, escp::Quality::nearLetter);
    EXPECT_EQ(styleOf('g').quality, escp::Quality::draft);
    EXPECT_EQ(styleOf('h').quality, escp::Quality::nearLetter);
}

TEST(EscpPageModel, ScriptsSitInTheUpperAndLowerPartAtTwoThirdsHeight) {
    // The script changes before each letter but the first, so each letter gets a run of its own.
    const Interpreter printer = printed("n" + ESC + "S0u" + ESC + "S1d" + ESC + "Tm");
    const auto& runs = printer.pages().at(0).runs;
    // The four references below need these runs to exist.
    ASSERT_EQ(runs.size(), 4u);
    const GlyphRun &normal = runs[0], &super = runs[1], &sub = runs[2], &after = runs[3];
    EXPECT_EQ(super.style.script, Script::superscript);
    EXPECT_EQ(sub.style.script, Script::subscript);
    EXPECT_EQ(after.style.script, Script::normal);
    // Multiplied out instead of divided, so no rounding can hide a height that is not exactly two
    // thirds.
    EXPECT_EQ(super.style.height * 3, normal.style.height * 2);
    EXPECT_EQ(sub.style.height, super.style.height);
    // Positions grow down the page, so a smaller baseline is higher on the paper.
    EXPECT_LT(super.baseline, normal.baseline);
    EXPECT_GT(sub.baseline, normal.baseline);
    // Both stay within the normal line: super's top and sub's bottom meet the normal type's.
    EXPECT_GE(super.baseline - super.style.height * 3 / 4, normal.top - normal.style.height / 4);
    // A quarter of the type height lies below the baseline. The subscript must not go lower than
    // normal type does.
    EXPECT_LE(sub.baseline, normal.baseline + normal.style.height / 4);
    // ESC T has to bring the baseline back, not just the height.
    EXPECT_EQ(after.baseline, normal.baseline);
}

struct SpacingCase {
    const char* name;
    PrinterModel model;
    std::string stream;
    // Three lines give two feeds, so a spacing that held for one feed only would be noticed.
    int tops[3];  // of the lines A, B, C
};

// The labels select their spacing with ESC A 6 then ESC 2.
TEST(EscpPageModel, LineSpacingByPrinterModel) {
    // 6/72 inch is 900 units, half the usual line, so a feed shows at once which of the two is in
    // force.
    const std::string a6 = ESC + "A" + byte(6);
    // The ibm model keeps the ESC A value aside until ESC 2 starts it. The epson-fx model uses it
    // at once, and there ESC 2 means 1/6 inch whatever was set before.
    const SpacingCase cases[] = {
        {"ibm: ESC A only stores", PrinterModel::ibm, a6 + "A\r\nB\r\nC", {0, kSixth, 2 * kSixth}},
        {"ibm: ESC 2 starts the stored 6/72", PrinterModel::ibm, "A" + a6 + ESC + "2\r\nB\r\nC", {0, 900, 1800}},
        {"ibm: ESC 2 without ESC A is 1/6", PrinterModel::ibm, "A" + ESC + "2\r\nB\r\nC", {0, kSixth, 2 * kSixth}},
        {"epson-fx: ESC A at once", PrinterModel::epsonFx, a6 + "A\r\nB\r\nC", {0, 900, 1800}},
        {"epson-fx: ESC 2 is always 1/6",
         PrinterModel::epsonFx,
         "A" + a6 + ESC + "2\r\nB\r\nC",
         {0, kSixth, 2 * kSixth}},
        {"ibm: ESC @ forgets the stored spacing",
         PrinterModel::ibm,
         a6 + ESC + "@" + ESC + "2A\r\nB\r\nC",
         {0, kSixth, 2 * kSixth}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Interpreter printer = printed(c.stream, c.model);
        EXPECT_EQ(find(printer, 'A').top, c.tops[0]);
        EXPECT_EQ(find(printer, 'B').top, c.tops[1]);
        EXPECT_EQ(find(printer, 'C').top, c.tops[2]);
    }
}

TEST(EscpPageModel, TwoHundredLinesCrossPagesWithoutLossOrDrift) {
    std::string stream;
    // Counting from 1000 gives each line its own text of one length, so a lost or doubled line can
    // be told by its number.
    for (int i = 0; i < 200; ++i) stream += "L" + std::to_string(1000 + i) + CRLF;
    const Interpreter printer = printed(stream);
    ASSERT_EQ(printer.pages().size(), 4u);
    // 11 inches hold 118800 / 1800 = 66 lines. Three pages take 198 of the 200, which leaves 2.
    const size_t perPage[] = {66, 66, 66, 2};
    for (size_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const auto& runs = printer.pages()[p].runs;
        ASSERT_EQ(runs.size(), perPage[p]);
        for (size_t line = 0; line < runs.size(); ++line) {
            // The top is an exact multiple on every page. A remainder carried over at a page break
            // would show here.
            EXPECT_EQ(runs[line].top, static_cast<int>(line) * kSixth);
            // Numbering runs on across the pages: the first line of page index 2 is 1000 + 132,
            // L1132.
            EXPECT_EQ(runs[line].text, "L" + std::to_string(1000 + 66 * p + line));
        }
    }
}

TEST(EscpPageModel, SixSeventySecondLinesFillElevenInchesExactly) {
    std::string stream = ESC + "A" + byte(6) + ESC + "2";
    // 118800 / 900 is 132 lines a page, so these lines fill ten pages to the last unit.
    for (int i = 0; i < 132 * 10; ++i) stream += "x" + CRLF;
    const Interpreter printer = printed(stream + "last");
    ASSERT_EQ(printer.pages().size(), 11u);
    EXPECT_EQ(printer.pages().back().runs.back().text, "last");
    // The text after them must start exactly at the top of the eleventh page. One unit of error in
    // the feed would add up to 1320 by now.
    EXPECT_EQ(printer.pages().back().runs.back().top, 0);
}

// Paper of another size: its width, and its length until ESC C sets another. A4 is 126283
// units long, 70.16 lines of 1/6 inch: line 71 is the next page's first, 0.84 of a line down.
TEST(EscpPageModel, ThePaperLoadedGivesTheWidthAndTheFormLength) {
    Interpreter printer(PrinterModel::ibm, escp::kA4Paper);
    std::string stream;
    for (int i = 1; i <= 72; ++i) stream += "L" + std::to_string(100 + i) + CRLF;
    // The form feed ends the page in progress, and the two-line length starts after it. Then a
    // stands on the first line, the second stays empty, and b is already on the fourth page.
    printer.feed(stream + ESC + "C" + byte(2) + "\x0c" + "a" + CRLF + CRLF + "b");
    ASSERT_EQ(printer.pages().size(), 4u);
    // A4 is 210 x 297 mm. With 25.4 mm to the inch that is 89291 by 126283 units, the fractions
    // dropped.
    EXPECT_EQ(printer.pages()[0].width, 89291);
    EXPECT_EQ(printer.pages()[0].length, 126283);
    EXPECT_EQ(printer.pages()[0].runs.size(), 71u);
    EXPECT_EQ(printer.pages()[1].runs.front().text, "L172");
    EXPECT_EQ(printer.pages()[1].runs.front().top, 71 * kSixth - 126283);
    EXPECT_EQ(printer.pages()[2].length, 2 * kSixth) << "ESC C holds from the next page on";
    EXPECT_EQ(find(printer, 'b').page, 3);
    // A paper of no size is none: the usual 8.5 x 11 inches.
    Interpreter letter(PrinterModel::ibm, escp::PaperSize{0, 0});
    letter.feed("x");
    EXPECT_EQ(letter.pages().at(0).width, escp::kPaperWidth);
    EXPECT_EQ(letter.pages().at(0).length, escp::kDefaultPageLength);
}

struct PageCountCase {
    const char* name;
    std::string stream;
    size_t pages;
};

TEST(EscpPageModel, PagesThatExist) {
    // A page exists once something is printed on it or a form feed ejects it. Line ends alone make
    // none, and neither does the fresh sheet after a final form feed. With six lines to the inch,
    // the seventh line of a one-inch form starts page two. ESC C 0 0 asks for no length at all, so
    // the seven lines stay on one usual page.
    const PageCountCase cases[] = {
        {"nothing printed", "", 0},
        {"line ends only", CRLF + CRLF, 0},
        {"a final FF adds no blank page", "text\r\n\x0c", 1},
        {"FF then text",
         "a\x0c"
         "b",
         2},
        {"FF FF ejects a blank sheet", "a\x0c\x0c", 2},
        {"FF alone ejects one blank sheet", "\x0c", 1},
        {"ESC C 3: three lines a page", ESC + "C" + byte(3) + "1\r\n2\r\n3\r\n4", 2},
        {"ESC C NUL 1: one-inch pages", ESC + "C" + byte(0) + byte(1) + "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", 2},
        {"ESC C 0 changes nothing", ESC + "C" + byte(0) + byte(0) + "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printed(c.stream).pages().size(), c.pages);
    }
}

struct LengthCase {
    const char* name;
    std::string stream;
    int length;
};

TEST(EscpPageModel, PageLengthInLinesAndInches) {
    // The length in lines is turned into units with the line spacing in force, here 3 * 1800, so
    // the fourth line starts the second page.
    const Interpreter lines = printed(ESC + "C" + byte(3) + "1\r\n2\r\n3\r\n4");
    EXPECT_EQ(lines.pages().at(0).length, 3 * kSixth);
    EXPECT_EQ(find(lines, '4').page, 1);
    EXPECT_EQ(find(lines, '4').top, 0);
    const Interpreter inches = printed(ESC + "C" + byte(0) + byte(2) + "a");
    EXPECT_EQ(inches.pages().at(0).length, 2 * 10800);
    // Paper is at most 22 inches long; a longer setting leaves the length as it was.
    const LengthCase limits[] = {
        {"ESC C NUL 22", ESC + "C" + byte(0) + byte(22), 22 * 10800},
        {"ESC C NUL 23", ESC + "C" + byte(0) + byte(23), 11 * 10800},
        {"ESC C NUL 255", ESC + "C" + byte(0) + byte(255), 11 * 10800},
        {"127 lines of 1/6 inch", ESC + "C" + byte(127), 127 * kSixth},
        {"127 lines of 255/216 inch", ESC + "3" + byte(255) + ESC + "C" + byte(127), 11 * 10800},
        {"132 lines of 1/6 inch: exactly 22 inches", ESC + "C" + byte(132), 22 * 10800},
    };
    for (const auto& c : limits) {
        SCOPED_TRACE(c.name);
        // The "a" is there because a page exists only once something is printed. The limit is 22 *
        // 10800 = 237600: 127 lines of 12750 units are far over it and leave the usual 11 inches,
        // while 132 lines of 1800 meet it exactly and are taken.
        EXPECT_EQ(printed(c.stream + "a").pages().at(0).length, c.length);
    }
    // Text already on the page keeps it whole: the new length starts with the next page.
    const Interpreter midPage = printed("\r\n\r\na" + ESC + "C" + byte(1) +
                                        "\r\nb\x0c"
                                        "c");
    ASSERT_EQ(midPage.pages().size(), 2u);
    EXPECT_EQ(midPage.pages()[0].length, 11 * 10800);
    EXPECT_EQ(find(midPage, 'b').page, 0);
    // With the one-line form already in force, b would have moved to another page. It stays on the
    // line below a.
    EXPECT_EQ(find(midPage, 'b').top, 3 * kSixth);
    // The form feed begins a new page, and only there does the one-line length apply.
    EXPECT_EQ(midPage.pages()[1].length, kSixth);
    EXPECT_EQ(find(midPage, 'c').page, 1);
}

TEST(EscpPageModel, ARunawayFeedEndsAtTheLastSheetOfPaper) {
    // Pages 1/216 inch long and 255/216-inch line feeds: 255 pages a line.
    const std::string tiny = ESC + "3" + byte(1) + ESC + "C" + byte(1) + ESC + "3" + byte(255);
    // ESC C measures its one line with the spacing of 1/216 inch set just before, 50 units. The
    // spacing is then raised to 12750, and 12750 / 50 gives the 255 pages a line. Were ESC C sent
    // last, the page would be 12750 units long.
    Interpreter printer;
    printer.feed(tiny + std::string(10, '\n') + "x");
    // Ten feeds pass over 2550 pages, and the x stands on the one after them. The blank pages
    // between count as well.
    ASSERT_EQ(printer.pages().size(), 2551u);
    EXPECT_EQ(printer.pages().back().runs.at(0).text, "x");
    // This many feeds would go far beyond the limit, so the paper runs out. After that neither the
    // text nor the form feeds, which normally eject blank sheets, add a page.
    printer.feed(std::string(100000, '\n') + "lost" + std::string(1000, '\x0c'));
    EXPECT_EQ(printer.pages().size(), 2551u);
    // The current page has its own check, since it may stand beyond the last page that exists but
    // not beyond the limit.
    EXPECT_LE(printer.currentPage(), escp::kMostPages);
}

TEST(EscpPageModel, CodePage437HighBytesAreGlyphs) {
    std::string all;
    // Every byte with the top bit set goes in once, including 128 to 159, which some character
    // sets keep for control codes.
    for (int b = 128; b < 256; ++b) all += byte(b);
    const Interpreter printer = printed(all);
    const auto p = placed(printer);
    ASSERT_EQ(p.size(), 128u);
    // Index 0 holds byte 128. Each byte must come back unchanged and in order, with none dropped
    // or taken as a command.
    for (int b = 128; b < 256; ++b) EXPECT_EQ(p[b - 128].character, b);
    EXPECT_EQ(p[80].top, kSixth);  // they are printable: the 81st wraps
}

}  // namespace
