// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/labels/label_layouts.h"
#include "tests/program/labels/label_fixture.h"

namespace {

using namespace lpt;

const std::string kSevenSummary = "  7 FILES  123456 BYTES, 1213952 BYTES.  ";

class SquareLabelTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        loadWorkDisk();
        AppState.labelSize = LabelSize::square2x2;
    }

    // Lines 2 to 24 as the layout table lists them; `rows` are what follows each body row's ESC "S0".
    static std::string afterHeading(const std::vector<std::string>& rows, const std::string& line19) {
        std::string s = datePiece("10-07-1992", 12) + dashes(40) + CRLF + spacing + S0 + T + CRLF;
        for (const std::string& row : rows) s += S0 + row + CRLF;
        s += S0 + blanks(5) + CRLF + dashes(40) + CRLF + line19;
        for (int i = 0; i < 4; ++i) s += " " + CRLF;
        return s + " " + T + CRLF;
    }
    static std::string summaryLine(const std::string& summary) { return S0 + summary + CRLF; }
    static std::vector<std::string> commentRows(const std::vector<std::string>& comments) {
        // Three blank rows, six comments and three blank rows give the twelve rows afterHeading
        // needs and put the first comment on row 4.
        std::vector<std::string> rows(3, blanks(5));
        rows.insert(rows.end(), comments.begin(), comments.end());
        rows.insert(rows.end(), 3, blanks(5));
        return rows;
    }
};

TEST_F(SquareLabelTest, ExtraWithAShortListing) {
    // A NUL inside a plain literal would end the std::string built from it, so the byte is added
    // as a string of length one.
    const std::string nul(1, '\0');
    // Spelled out without the helpers, so a mistake in them cannot hide here. A literal is split
    // after \x1b when a hex digit such as E, A or 2 follows, because the escape would otherwise
    // swallow it. The 26 blanks after a name are the empty second and third columns, 14 + 12.
    std::string expected =
        "\x12\x1bP\x0e\x1bG\x1bx1 WORK DISK\x1bG\x1b"
        "E\x1b!" +
        nul +
        "\x0f\r\n"
        "            \x1bS1Date: 10-07-1992\x1bT\r\n" +
        std::string(40, '-') +
        "\r\n"
        "\x1b"
        "A\x06\x1b"
        "2\x1bS0\x1bT\r\n"
        "\x1bS0"
        "AUTOEXEC.BAT  " +
        std::string(26, ' ') +
        "\r\n"
        "\x1bS0"
        "COMMAND.COM   " +
        std::string(26, ' ') +
        "\r\n"
        "\x1bS0"
        "CONFIG.SYS    " +
        std::string(26, ' ') +
        "\r\n"
        "\x1bS0"
        "DOS.          " +
        std::string(26, ' ') +
        "\r\n"
        "\x1bS0"
        "GAMES.        " +
        std::string(26, ' ') +
        "\r\n"
        "\x1bS0"
        "README.TXT    " +
        std::string(26, ' ') +
        "\r\n"
        "\x1bS0"
        "WORK.DOC      " +
        std::string(26, ' ') + "\r\n";
    for (int row = 8; row <= 12; ++row) expected += "\x1bS0" + std::string(40, ' ') + "\r\n";
    expected += "\x1bS0     \r\n" + std::string(40, '-') +
                "\r\n"
                "\x1bS0  7 FILES  123456 BYTES, 1213952 BYTES.  \r\n"
                " \r\n \r\n \r\n \r\n"
                " \x1bT\r\n";
    AppState.printQuality = PrintQuality::extra;
    printLabels2x2();
    EXPECT_EQ(printed, expected);
}

struct HeadingCase {
    const char* name;
    int16_t style;
    std::string diskName;
    std::string manualName;
    std::string trimmed;
    // Blanks printed before the heading. The cases fit half of what the trimmed name leaves of 12
    // columns, rounded down: nine characters give (12 - 9) / 2 = 1, an empty name gives 6.
    int pad;
};

void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class SquareHeading : public SquareLabelTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(SquareHeading, TrimmedAndCentred) {
    const HeadingCase& c = GetParam();
    AppState.headingStyle = static_cast<HeadingStyle>(c.style);
    AppState.diskName = c.diskName;
    AppState.manualName = c.manualName;
    AppState.sequenceName = "DISK 7     ";
    printLabels2x2();
    EXPECT_EQ(printedLines()[0], draftPreamble(c.trimmed, c.pad));
    // The trimmed heading is written back to diskName whichever style supplied it, so a manual
    // name that was not typed leaves diskName empty.
    EXPECT_EQ(AppState.diskName, c.trimmed);
    EXPECT_EQ(AppState.headingPad, c.pad);
}

INSTANTIATE_TEST_SUITE_P(Styles, SquareHeading,
                         ::testing::Values(HeadingCase{"DiskName", 1, "WORK DISK", "", "WORK DISK", 1},
                                           HeadingCase{"TwelveCharacterLabel", 1, "ABCDEFGHIJKL", "", "ABCDEFGHIJKL",
                                                       0},
                                           HeadingCase{"StartUpName", 1, " NO NAME ", "", " NO NAME", 2},
                                           HeadingCase{"Manual", 2, "WORK DISK", "BACKUP 1   ", "BACKUP 1", 2},
                                           HeadingCase{"ManualNotTyped", 2, "WORK DISK", "", "", 6},
                                           HeadingCase{"Sequence", 3, "WORK DISK", "", "DISK 7", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SquareLabelTest, OnlyThirtySixNamesAndTheThirdColumnKeepsItsWidth) {
    std::vector<std::string> names;
    for (int i = 1; i <= 40; ++i) names.push_back("F" + std::to_string(i) + ".X");
    loadListing(names, 40, 1, 2);
    printLabels2x2();
    const std::vector<std::string> lines = printedLines();
    // The grid fills downwards in twelve rows, so row 1 takes entries 1, 13 and 25. The first two
    // are 14 wide and the third stays 12 wide, which makes 40 columns.
    EXPECT_EQ(lines[4], S0 + "F1.X          F13.X         F25.X       ");
    EXPECT_EQ(lines[15], S0 + "F12.X         F24.X         F36.X       ");
    EXPECT_EQ(FileTable(24), "F24.X         ");
    EXPECT_EQ(FileTable(25), "F25.X       ") << "entries past 24 are not widened";
}

struct CommentCase {
    size_t length;
    std::string row;  // row 4 after its ESC "S0", up to the row's own line end
};

void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.length; }

class SquareComments : public SquareLabelTest, public ::testing::WithParamInterface<CommentCase> {};

TEST_P(SquareComments, RowsFourToNine) {
    AppState.listingMode = ListingMode::comments;
    CommentTable(1) = std::string(GetParam().length, 'c');
    for (int k = 2; k <= 6; ++k) CommentTable(k) = "LINE " + std::to_string(k);
    printLabels2x2();
    EXPECT_EQ(printed, draftPreamble("WORK DISK", 1) + CRLF +
                           afterHeading(commentRows({GetParam().row, "LINE 2", "LINE 3", "LINE 4", "LINE 5", "LINE 6"}),
                                        summaryLine(kSevenSummary)));
}

// A row breaks at 80 columns, and the S and 0 after ESC count as two of them. So 77 characters end
// at column 79 without a break, 78 fill the row and bring an extra CRLF after them, and 79 would
// reach 81 and therefore start on a new line.
INSTANTIATE_TEST_SUITE_P(Lengths, SquareComments,
                         ::testing::Values(CommentCase{0, ""}, CommentCase{5, "ccccc"},
                                           CommentCase{77, std::string(77, 'c')},
                                           CommentCase{78, std::string(78, 'c') + CRLF},
                                           CommentCase{79, CRLF + std::string(79, 'c')}));

TEST_F(SquareLabelTest, BlankLabelsInBothModes) {
    // Entries already 14 wide make a row of 3 * 14 = 42 blanks, not the 40 of a freshly loaded
    // listing.
    for (int i = 1; i <= 100; ++i) FileTable(i) = blanks(14);
    AppState.blankLabels = 1;
    const std::string substitute = S0 + " " + CRLF;
    printLabels2x2();
    EXPECT_EQ(printed, draftPreamble("WORK DISK", 1) + CRLF +
                           afterHeading(std::vector<std::string>(12, blanks(42)), substitute));

    printed.clear();
    AppState.listingMode = ListingMode::comments;
    for (int k = 1; k <= 6; ++k) CommentTable(k) = "";
    printLabels2x2();
    EXPECT_EQ(printed,
              draftPreamble("WORK DISK", 1) + CRLF + afterHeading(commentRows({"", "", "", "", "", ""}), substitute));
}

TEST_F(SquareLabelTest, NumbersTooWideForTheirFields) {
    // A number too wide for its field is printed whole behind a %, not cut. Both byte fields hold
    // 7 characters, so 8 and 10 digits overflow them.
    AppState.fileCount = 0;
    AppState.totalBytes = 10000000;
    AppState.bytesFree = 2147483647;
    printLabels2x2();
    EXPECT_EQ(printedLines()[18], S0 + "  0 FILES %10000000 BYTES, %2147483647 BYTES.  ");
}

struct LengthRow {
    size_t first;
    size_t last;
    LineLength length;
};

TEST_F(SquareLabelTest, LineLengthsMatchTheTable) {
    std::vector<std::string> names;
    for (int i = 1; i <= 36; ++i) names.push_back("NAME" + std::to_string(100 + i) + ".TX");
    loadListing(names, 36, 1457664, 0);
    for (int i = 25; i <= 36; ++i) FileTable(i) += "  ";  // as a 3x1 or 4x1 run leaves them
    AppState.diskName = "ABCDEFGHIJKL";
    const LengthRow table[] = {{1, 1, {29, 19}},  {2, 2, {33, 31}}, {3, 3, {40, 40}},   {4, 4, {10, 5}},
                               {5, 16, {45, 44}}, {17, 17, {8, 7}}, {18, 18, {40, 40}}, {19, 19, {44, 43}},
                               {20, 23, {1, 1}},  {24, 24, {3, 2}}};
    printLabels2x2();
    const std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 25u);
    for (const LengthRow& row : table) {
        for (size_t line = row.first; line <= row.last; ++line) {
            EXPECT_EQ(measure(lines[line - 1]).bytes, row.length.bytes) << "line " << line;
            EXPECT_EQ(measure(lines[line - 1]).columns, row.length.columns) << "line " << line;
        }
    }
}

TEST_F(SquareLabelTest, HeadingLineLengthFollowsThePad) {
    for (const std::string& heading : {std::string(""), std::string("ABC"), std::string("ABCDEFGHIJK")}) {
        printed.clear();
        AppState.diskName = heading;
        printLabels2x2();
        const size_t n = heading.size();
        const size_t p = static_cast<size_t>(AppState.headingPad);
        EXPECT_EQ(measure(printedLines()[0]).bytes, 17 + p + n) << heading;
        EXPECT_EQ(measure(printedLines()[0]).columns, static_cast<int>(7 + p + n)) << heading;
    }
}

}  // namespace
