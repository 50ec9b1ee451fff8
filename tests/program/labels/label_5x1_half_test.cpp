// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/labels/label_layouts.h"
#include "tests/program/labels/label_fixture.h"

namespace {

using namespace lpt;

const std::string kSevenSummary = "  7 FILES USED  123456 BYTES, WITH 1213952 BYTES FREE. ";

class WideLabelTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        loadWorkDisk();
        AppState.labelSize = LabelSize::wide5x1Half;
    }

    // Lines 2 to 18 as the layout table lists them; `rows` follow each row's ESC "S0" and 5 blanks.
    static std::string afterDate(const std::vector<std::string>& rows, const std::string& line14) {
        std::string s = dashes(79) + CRLF + spacing + S0 + T + CRLF;
        for (const std::string& row : rows) s += S0 + blanks(5) + row + CRLF;
        s += dashes(79) + CRLF + line14;
        for (int i = 0; i < 3; ++i) s += " " + CRLF;
        return s + " " + T + CRLF;
    }
    static std::string summaryLine(const std::string& summary) { return blanks(12) + S0 + summary + CRLF; }
    static std::vector<std::string> commentRows(const std::vector<std::string>& comments) {
        // One blank row, six comments and two blank rows fill the nine body rows, so the first
        // comment is on row 2.
        std::vector<std::string> rows(1, blanks(5));
        rows.insert(rows.end(), comments.begin(), comments.end());
        rows.insert(rows.end(), 2, blanks(5));
        return rows;
    }
};

TEST_F(WideLabelTest, DraftWithAShortListing) {
    const std::string nul(1, '\0');
    // Kept free of the helpers as an independent check of them. Seven names fit in the first
    // column of nine rows, which leaves two blank rows. A row is 4 * 14 + 12 = 68 columns after
    // the indent, so a name of 14 is followed by 54 blanks.
    std::string expected =
        "\x12\x1bP\x0e\x1bH\x1bx0WORK DISK  \x1bH\x1b"
        "F\x1b!" +
        nul + "\x0f" + std::string(25, ' ') + "\x1bS1Date: 10-07-1992\x1bT\r\n" + std::string(79, '-') +
        "\r\n"
        "\x1b"
        "A\x06\x1b"
        "2\x1bS0\x1bT\r\n"
        "\x1bS0     AUTOEXEC.BAT  " +
        std::string(54, ' ') +
        "\r\n"
        "\x1bS0     COMMAND.COM   " +
        std::string(54, ' ') +
        "\r\n"
        "\x1bS0     CONFIG.SYS    " +
        std::string(54, ' ') +
        "\r\n"
        "\x1bS0     DOS.          " +
        std::string(54, ' ') +
        "\r\n"
        "\x1bS0     GAMES.        " +
        std::string(54, ' ') +
        "\r\n"
        "\x1bS0     README.TXT    " +
        std::string(54, ' ') +
        "\r\n"
        "\x1bS0     WORK.DOC      " +
        std::string(54, ' ') +
        "\r\n"
        "\x1bS0     " +
        std::string(68, ' ') +
        "\r\n"
        "\x1bS0     " +
        std::string(68, ' ') + "\r\n" + std::string(79, '-') + "\r\n" + std::string(12, ' ') +
        "\x1bS0  7 FILES USED  123456 BYTES, WITH 1213952 BYTES FREE. \r\n"
        " \r\n \r\n \r\n"
        " \x1bT\r\n";
    printLabels5x1Half();
    EXPECT_EQ(printed, expected);
}

TEST_F(WideLabelTest, ExtraWithAFullGrid) {
    std::vector<std::string> names;
    for (int i = 1; i <= 50; ++i) names.push_back("N" + std::to_string(i));
    loadListing(names, 50, 99, 0);
    AppState.printQuality = PrintQuality::extra;
    printLabels5x1Half();
    std::vector<std::string> rows;
    for (int k = 1; k <= 9; ++k) {
        std::string row;
        // Entries run down nine rows, so row k holds k, k + 9, k + 18, k + 27 and k + 36. The
        // fifth column is cut at 12 because its entries are not widened. Names 46 to 50 find no
        // place, though the summary counts all 50.
        for (int c = 0; c < 5; ++c) row += ("N" + std::to_string(k + 9 * c) + blanks(14)).substr(0, c < 4 ? 14 : 12);
        rows.push_back(row);
    }
    EXPECT_EQ(rows[0], "N1            N10           N19           N28           N37         ");
    EXPECT_EQ(printed, extraPreamble("WORK DISK  ") + datePiece("10-07-1992", 25) +
                           afterDate(rows, summaryLine(" 50 FILES USED      99 BYTES, WITH       0 BYTES FREE. ")));
    EXPECT_EQ(FileTable(36), "N36           ");
    EXPECT_EQ(FileTable(37), "N37         ") << "entries past 36 are not widened";
}

struct HeadingCase {
    const char* name;
    int16_t style;
    std::string manualName;
    std::string heading;
};

void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class WideHeading : public WideLabelTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(WideHeading, HeadingThenTheDateAfterTwentyFiveBlanks) {
    AppState.headingStyle = static_cast<HeadingStyle>(GetParam().style);
    AppState.manualName = GetParam().manualName;
    AppState.sequenceName = "DISK 7     ";
    printLabels5x1Half();
    // The date follows the heading after a fixed 25 blanks, so a shorter heading moves it left;
    // with an empty one it starts 11 columns earlier than with WORK DISK and its two trailing
    // blanks.
    EXPECT_EQ(printedLines()[0] + CRLF, draftPreamble(GetParam().heading) + datePiece("10-07-1992", 25));
    EXPECT_EQ(AppState.diskName, GetParam().heading);
}

INSTANTIATE_TEST_SUITE_P(Styles, WideHeading,
                         ::testing::Values(HeadingCase{"DiskName", 1, "", "WORK DISK  "},
                                           HeadingCase{"Manual", 2, "BACKUP 1   ", "BACKUP 1   "},
                                           HeadingCase{"ManualNotTyped", 2, "", ""},
                                           HeadingCase{"Sequence", 3, "", "DISK 7     "}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CommentCase {
    size_t length;
    std::string row;  // row 2 after its ESC "S0" and 5 blanks, up to the row's own line end
};

void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.length; }

class WideComments : public WideLabelTest, public ::testing::WithParamInterface<CommentCase> {};

TEST_P(WideComments, RowsTwoToSeven) {
    AppState.listingMode = ListingMode::comments;
    CommentTable(1) = std::string(GetParam().length, 'c');
    for (int k = 2; k <= 6; ++k) CommentTable(k) = "LINE " + std::to_string(k);
    printLabels5x1Half();
    EXPECT_EQ(printed, draftPreamble("WORK DISK  ") + datePiece("10-07-1992", 25) +
                           afterDate(commentRows({GetParam().row, "LINE 2", "LINE 3", "LINE 4", "LINE 5", "LINE 6"}),
                                     summaryLine(kSevenSummary)));
}

// The indent and S0 use 7 of the 80 columns, so the limit is five characters lower than on the
// other labels. 72 characters end at column 79, 73 fill the row and are followed by an extra CRLF,
// and 74 would reach 81 and go to a new line.
INSTANTIATE_TEST_SUITE_P(Lengths, WideComments,
                         ::testing::Values(CommentCase{0, ""}, CommentCase{5, "ccccc"},
                                           CommentCase{72, std::string(72, 'c')},
                                           CommentCase{73, std::string(73, 'c') + CRLF},
                                           CommentCase{74, CRLF + std::string(74, 'c')}));

TEST_F(WideLabelTest, BlankLabelsInBothModes) {
    for (int i = 1; i <= 100; ++i) FileTable(i) = blanks(14);
    AppState.blankLabels = 1;
    const std::string top = draftPreamble("WORK DISK  ") + datePiece("10-07-1992", 25);
    const std::string substitute = S0 + " " + CRLF;
    printLabels5x1Half();
    // All five columns hold 14-wide entries here, so a row is 70 blanks and not the 68 of a fresh
    // listing. The substitute line also drops the 12 blanks that precede a summary.
    EXPECT_EQ(printed, top + afterDate(std::vector<std::string>(9, blanks(70)), substitute));

    printed.clear();
    AppState.listingMode = ListingMode::comments;
    for (int k = 1; k <= 6; ++k) CommentTable(k) = "C" + std::to_string(k);
    printLabels5x1Half();
    EXPECT_EQ(printed, top + afterDate(commentRows({"C1", "C2", "C3", "C4", "C5", "C6"}), substitute));
}

TEST_F(WideLabelTest, NumbersTooWideForTheirFields) {
    // The sign counts towards the width: -1000 has five characters for a field of three, so it is
    // printed whole behind a %. The 1 is right-aligned in its field of seven.
    AppState.fileCount = -1000;
    AppState.totalBytes = 10000000;
    AppState.bytesFree = 1;
    printLabels5x1Half();
    EXPECT_EQ(printedLines()[13], blanks(12) + S0 + "%-1000 FILES USED %10000000 BYTES, WITH       1 BYTES FREE. ");
}

TEST_F(WideLabelTest, LineLengthsMatchTheTable) {
    std::vector<std::string> names;
    for (int i = 1; i <= 45; ++i) names.push_back("NAME" + std::to_string(100 + i) + ".TX");
    loadListing(names, 45, 1457664, 0);
    const struct {
        size_t first;
        size_t last;
        LineLength length;
    } table[] = {{1, 1, {74, 62}},   {2, 2, {79, 79}},   {3, 3, {10, 5}},  {4, 12, {76, 75}},
                 {13, 13, {79, 79}}, {14, 14, {70, 69}}, {15, 17, {1, 1}}, {18, 18, {3, 2}}};
    printLabels5x1Half();
    std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 19u);
    for (const auto& row : table) {
        for (size_t line = row.first; line <= row.last; ++line) {
            EXPECT_EQ(measure(lines[line - 1]).bytes, row.length.bytes) << "line " << line;
            EXPECT_EQ(measure(lines[line - 1]).columns, row.length.columns) << "line " << line;
        }
    }
    // A second run finds column 5 already 14 wide, as after a 3x1 or 4x1 run.
    for (int i = 37; i <= 45; ++i) FileTable(i) += "  ";
    printed.clear();
    printLabels5x1Half();
    lines = printedLines();
    // The widened fifth column adds two bytes to a body row, from 76 to 78, because the print
    // takes an entry at the width it finds.
    for (size_t line = 4; line <= 12; ++line) {
        EXPECT_EQ(measure(lines[line - 1]).bytes, 78u) << "line " << line;
        EXPECT_EQ(measure(lines[line - 1]).columns, 77) << "line " << line;
    }
}

TEST_F(WideLabelTest, CommentAndBlankRowLengths) {
    AppState.listingMode = ListingMode::comments;
    for (int k = 1; k <= 6; ++k) CommentTable(k) = std::string(static_cast<size_t>(11 * k), 'c');
    printLabels5x1Half();
    const std::vector<std::string> lines = printedLines();
    // These are the blank rows around the comments: ESC S0, the five-blank indent and five more
    // blanks, 13 bytes.
    for (size_t line : {4u, 11u, 12u}) {
        EXPECT_EQ(measure(lines[line - 1]).bytes, 13u);
        EXPECT_EQ(measure(lines[line - 1]).columns, 12);
    }
    for (int k = 1; k <= 6; ++k) {
        // Comment k is on line k + 4, index k + 3. The longest has 66 characters, below the 73 at
        // which a row breaks, so the index holds for all six.
        EXPECT_EQ(measure(lines[static_cast<size_t>(k + 3)]).bytes, static_cast<size_t>(8 + 11 * k));
        EXPECT_EQ(measure(lines[static_cast<size_t>(k + 3)]).columns, 7 + 11 * k);
    }
}

}  // namespace
