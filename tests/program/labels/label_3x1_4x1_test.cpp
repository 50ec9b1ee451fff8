// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/labels/label_layouts.h"
#include "tests/program/labels/label_fixture.h"

namespace {

using namespace lpt;

std::string cell(const std::string& name) { return (name + blanks(14)).substr(0, 14); }

// "NAMEnn.TXT" for the listings that fill a whole grid.
std::vector<std::string> numberedNames(int count) {
    std::vector<std::string> names;
    // The zero keeps names below 100 at ten characters, so an entry is the name plus four blanks,
    // as the full-grid test expects.
    for (int i = 1; i <= count; ++i)
        names.push_back("NAME" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TXT");
    return names;
}

class StripLabelTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        loadWorkDisk();
    }

    // Lines 2 to 12 of a strip label as the layout table lists them; `rows` are what follows
    // each row's ESC "S0".
    static std::string bodyAndBottom(bool wide, const std::vector<std::string>& rows, bool comments,
                                     const std::string& line11) {
        std::string s = dashes(54) + (wide ? dashes(14) : "") + spacing + CRLF;
        s += S0 + T + CRLF;
        // Listing rows close with T before the line end, comment rows do not. Passing the wrong
        // flag makes six rows differ by two bytes each.
        for (const std::string& row : rows) s += S0 + row + (comments ? "" : T) + CRLF;
        // The narrow form ends its lower rule with T, while the wide form has 14 more dashes and
        // no T: 56 bytes against 68.
        s += dashes(54) + (wide ? dashes(14) : T) + CRLF;
        s += line11;
        s += S0 + " " + T + CRLF;
        return s;
    }
    static std::string summaryLine(bool wide, const std::string& summary) {
        // The wide form is 14 columns wider, so its summary is moved right by half of that, 7
        // blanks.
        return (wide ? blanks(7) : "") + S0 + summary + T + CRLF;
    }
};

const std::string kSevenSummary = "  7 FILES USED  123456 BYTES, WITH 1213952 BYTES FREE. ";

TEST_F(StripLabelTest, Draft3x1WithAShortListing) {
    const std::string nul(1, '\0');
    // Written out in full so that the helpers are not tested against themselves. The grid fills
    // downwards in six rows, so the seventh name, WORK.DOC, lands in row 1 of the second column.
    // Row 1 is then 14 + 14 + 28 = 56 columns and the other rows are 14 + 42.
    const std::string expected =
        "\x12\x1bP\x0e\x1bH\x1bx0WORK DISK  \x1bH\x1b"
        "F\x1b!" +
        nul + "\x0f\x1bS1Date: 10-07-1992\x1bT\r\n" + std::string(54, '-') +
        "\x1b"
        "A\x06\x1b"
        "2\r\n"
        "\x1bS0\x1bT\r\n"
        "\x1bS0AUTOEXEC.BAT  WORK.DOC      " +
        std::string(28, ' ') +
        "\x1bT\r\n"
        "\x1bS0COMMAND.COM   " +
        std::string(42, ' ') +
        "\x1bT\r\n"
        "\x1bS0"
        "CONFIG.SYS    " +
        std::string(42, ' ') +
        "\x1bT\r\n"
        "\x1bS0"
        "DOS.          " +
        std::string(42, ' ') +
        "\x1bT\r\n"
        "\x1bS0GAMES.        " +
        std::string(42, ' ') +
        "\x1bT\r\n"
        "\x1bS0README.TXT    " +
        std::string(42, ' ') + "\x1bT\r\n" + std::string(54, '-') +
        "\x1bT\r\n"
        "\x1bS0  7 FILES USED  123456 BYTES, WITH 1213952 BYTES FREE. \x1bT\r\n"
        "\x1bS0 \x1bT\r\n";
    AppState.labelSize = LabelSize::strip3x1;
    printLabels3x1Or4x1();
    EXPECT_EQ(printed, expected);
}

TEST_F(StripLabelTest, Extra4x1WithAShortListing) {
    // Row 1 is built apart because it holds both the first and the seventh name; the loop adds
    // names 2 to 6. Both kinds of row come to 5 * 14 = 70 columns.
    std::vector<std::string> rows = {cell("AUTOEXEC.BAT") + cell("WORK.DOC") + blanks(42)};
    for (int i = 1; i < 6; ++i) rows.push_back(cell(kSevenNames[static_cast<size_t>(i)]) + blanks(56));
    AppState.labelSize = LabelSize::strip4x1;
    AppState.printQuality = PrintQuality::extra;
    printLabels3x1Or4x1();
    EXPECT_EQ(printed, extraPreamble("WORK DISK  ") + datePiece("10-07-1992", 14) +
                           bodyAndBottom(true, rows, false, summaryLine(true, kSevenSummary)));
}

TEST_F(StripLabelTest, OnlyTheFirstGridFullOfNamesIsPrinted) {
    const struct {
        int16_t size;
        int columns;
    } cases[] = {{1, 4}, {2, 5}};
    for (const auto& c : cases) {
        printed.clear();
        // Loaded again for each size, since the print changes the table. Of the 40 names the grids
        // have room for 24 and 30.
        loadListing(numberedNames(40), 40, 1000, 2000);
        AppState.labelSize = static_cast<LabelSize>(c.size);
        printLabels3x1Or4x1();
        const std::vector<std::string> lines = printedLines();
        ASSERT_EQ(lines.size(), 13u);
        for (int row = 1; row <= 6; ++row) {
            std::string expected = S0;
            for (int column = 0; column < c.columns; ++column) {
                // Entries run down the columns: row 1 of column index 3 is 1 + 6 * 3 = 19, and row
                // 6 of column index 4 is entry 30.
                const int entry = row + 6 * column;
                expected += "NAME" + std::string(entry < 10 ? "0" : "") + std::to_string(entry) + ".TXT    ";
            }
            EXPECT_EQ(lines[static_cast<size_t>(row + 2)], expected + T) << "size " << c.size << " row " << row;
        }
        EXPECT_NE(lines[10].find(" 40 FILES USED "), std::string::npos) << "the summary counts every name";
    }
}

TEST_F(StripLabelTest, OtherSizesPrintThe3x1Form) {
    for (int16_t size : {1, 0, 3, 5}) {
        printed.clear();
        AppState.labelSize = static_cast<LabelSize>(size);
        printLabels3x1Or4x1();
        EXPECT_EQ(printedLines()[1], dashes(54) + spacing) << "size " << size;
    }
}

struct HeadingCase {
    const char* name;
    int16_t style;
    std::string manualName;
    std::string heading;
};

void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class StripHeading : public StripLabelTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(StripHeading, LineOneCarriesTheChosenHeading) {
    AppState.headingStyle = static_cast<HeadingStyle>(GetParam().style);
    AppState.manualName = GetParam().manualName;
    AppState.sequenceName = "DISK 7     ";
    for (int16_t size : {1, 2}) {
        printed.clear();
        AppState.labelSize = static_cast<LabelSize>(size);
        printLabels3x1Or4x1();
        // printedLines drops the line ends while datePiece brings one, hence the added CRLF. The
        // heading keeps its trailing blanks and gets no pad, so with an empty manual name the date
        // follows the preamble directly, after 14 blanks on the wide label.
        EXPECT_EQ(printedLines()[0] + CRLF,
                  draftPreamble(GetParam().heading) + datePiece("10-07-1992", size == 2 ? 14 : 0));
        EXPECT_EQ(AppState.diskName, GetParam().heading) << "the chosen heading stays in diskName";
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, StripHeading,
                         ::testing::Values(HeadingCase{"DiskName", 1, "", "WORK DISK  "},
                                           HeadingCase{"Manual", 2, "BACKUP 1   ", "BACKUP 1   "},
                                           HeadingCase{"ManualNotTyped", 2, "", ""},
                                           HeadingCase{"Sequence", 3, "", "DISK 7     "}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CommentCase {
    size_t length;
    // What follows row 1's ESC "S0", up to the row's own line end.
    std::string firstRow;
};

void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.length; }

class StripComments : public StripLabelTest, public ::testing::WithParamInterface<CommentCase> {};

TEST_P(StripComments, CommentRowsBreakOnlyAtTheWidth) {
    const std::string comment(GetParam().length, 'c');
    AppState.listingMode = ListingMode::comments;
    CommentTable(1) = comment;
    CommentTable(2) = "SECOND LINE";
    for (int k = 3; k <= 6; ++k) CommentTable(k) = "";
    AppState.labelSize = LabelSize::strip3x1;
    printLabels3x1Or4x1();
    const std::vector<std::string> rows = {GetParam().firstRow, "SECOND LINE", "", "", "", ""};
    EXPECT_EQ(printed, draftPreamble("WORK DISK  ") + datePiece("10-07-1992", 0) +
                           bodyAndBottom(false, rows, true, summaryLine(false, kSevenSummary)));
}

// The limit is 80 columns, not the label's 56, and S0 takes two of them. So 77 characters stay on
// one line, 78 reach column 80 and are followed by an extra CRLF, and 79 no longer fit and are
// moved to a new line.
INSTANTIATE_TEST_SUITE_P(Lengths, StripComments,
                         ::testing::Values(CommentCase{0, ""}, CommentCase{5, "ccccc"},
                                           CommentCase{77, std::string(77, 'c')},
                                           CommentCase{78, std::string(78, 'c') + CRLF},
                                           CommentCase{79, CRLF + std::string(79, 'c')}));

TEST_F(StripLabelTest, BlankLabelsInBothModes) {
    for (int i = 1; i <= 100; ++i) FileTable(i) = blanks(14);
    AppState.blankLabels = 1;
    AppState.labelSize = LabelSize::strip4x1;
    printLabels3x1Or4x1();
    const std::string top = draftPreamble("WORK DISK  ") + datePiece("10-07-1992", 14);
    // Takes the place of the summary in both modes. It has neither the 7 leading blanks of the
    // wide summary nor its closing T.
    const std::string substitute = S0 + " " + CRLF;
    EXPECT_EQ(printed, top + bodyAndBottom(true, std::vector<std::string>(6, blanks(70)), false, substitute));

    printed.clear();
    AppState.listingMode = ListingMode::comments;
    for (int k = 1; k <= 6; ++k) CommentTable(k) = "LINE " + std::to_string(k);
    printLabels3x1Or4x1();
    EXPECT_EQ(printed, top + bodyAndBottom(true, {"LINE 1", "LINE 2", "LINE 3", "LINE 4", "LINE 5", "LINE 6"}, true,
                                           substitute));
}

TEST_F(StripLabelTest, NumbersTooWideForTheirFields) {
    // The count field holds 3 characters and the byte fields 7, so 1024 and 12345678 are printed
    // whole behind a %. The minus sign counts as a character, and -5 fits, right-aligned after
    // five blanks.
    AppState.fileCount = 1024;
    AppState.totalBytes = 12345678;
    AppState.bytesFree = -5;
    AppState.labelSize = LabelSize::strip3x1;
    printLabels3x1Or4x1();
    EXPECT_EQ(printedLines()[10], S0 + "%1024 FILES USED %12345678 BYTES, WITH      -5 BYTES FREE. " + T);
}

TEST_F(StripLabelTest, EveryEntryIsLeftFourteenColumnsWide) {
    // Entry 1024 lies far past the 30 entries of the larger grid, yet it is padded as well, from 8
    // characters to 14. Later 2x2 and 5x1 runs therefore find their last column 14 wide.
    FileTable(1024) = "LAST.ONE";
    printLabels3x1Or4x1();
    EXPECT_EQ(FileTable(1), "AUTOEXEC.BAT  ");
    EXPECT_EQ(FileTable(31), blanks(14));
    EXPECT_EQ(FileTable(1024), "LAST.ONE      ");
}

// Expected size of one line, counted from 1, on the 3x1 (narrow) and 4x1 (wide) label. Body rows
// are 3 + 56 + 2 = 61 bytes and 3 + 70 + 2 = 75.
struct LengthRow {
    size_t line;
    LineLength narrow;
    LineLength wide;
};

// Bytes and columns per line with an 11-column heading, 14-column entries and fitting numbers.
const LengthRow kLineLengths[] = {
    {1, {49, 37}, {63, 51}}, {2, {59, 56}, {73, 70}},  {3, {5, 3}, {5, 3}},      {4, {61, 59}, {75, 73}},
    {5, {61, 59}, {75, 73}}, {6, {61, 59}, {75, 73}},  {7, {61, 59}, {75, 73}},  {8, {61, 59}, {75, 73}},
    {9, {61, 59}, {75, 73}}, {10, {56, 55}, {68, 68}}, {11, {60, 58}, {67, 65}}, {12, {6, 4}, {6, 4}},
};

TEST_F(StripLabelTest, LineLengthsMatchTheTables) {
    loadListing(numberedNames(30), 30, 1457664, 0);
    for (int16_t size : {1, 2}) {
        printed.clear();
        AppState.labelSize = static_cast<LabelSize>(size);
        printLabels3x1Or4x1();
        const std::vector<std::string> lines = printedLines();
        // Twelve lines, plus the empty piece that splitting leaves after the last line end.
        ASSERT_EQ(lines.size(), 13u);
        EXPECT_EQ(lines[12], "") << "the label ends with its line end";
        for (const LengthRow& row : kLineLengths) {
            const LineLength want = size == 2 ? row.wide : row.narrow;
            const LineLength got = measure(lines[row.line - 1]);
            EXPECT_EQ(got.bytes, want.bytes) << "size " << size << " line " << row.line;
            EXPECT_EQ(got.columns, want.columns) << "size " << size << " line " << row.line;
        }
    }
}

TEST_F(StripLabelTest, CommentAndSubstituteLineLengths) {
    AppState.listingMode = ListingMode::comments;
    AppState.blankLabels = 1;
    // Lengths 10 to 60 stay below the 78 at which a row breaks, so comment k remains on line k +
    // 3. With no closing T, a row is the 3 bytes of ESC S0 plus the text.
    for (int k = 1; k <= 6; ++k) CommentTable(k) = std::string(static_cast<size_t>(10 * k), 'c');
    printLabels3x1Or4x1();
    const std::vector<std::string> lines = printedLines();
    for (int k = 1; k <= 6; ++k) {
        const LineLength got = measure(lines[static_cast<size_t>(k) + 2]);
        EXPECT_EQ(got.bytes, 3 + 10 * static_cast<size_t>(k));
        EXPECT_EQ(got.columns, 2 + 10 * k);
    }
    EXPECT_EQ(measure(lines[10]).bytes, 4u);
    EXPECT_EQ(measure(lines[10]).columns, 3);
}

}  // namespace
