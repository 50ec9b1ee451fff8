// SPDX-License-Identifier: MIT
#include "program/labels/printer_vocabulary.h"

#include <gtest/gtest.h>

#include <string>

#include "program/labels/label_preparation.h"
#include "tests/program/labels/label_fixture.h"
#include "tests/support/case_names.h"

namespace {

using namespace lpt;

// Checks the building blocks the label layouts share, from both sides: the fixed and composed
// printer pieces, compared byte by byte, and the preparation steps that shape the heading and file
// names in the program state. The preparation works in place on AppState.diskName and FileTable,
// and the send functions then read that state. The heading can therefore be padded, replaced by
// another name or trimmed for centring, and the order of these steps decides what is printed.
struct PreambleCase {
    int16_t quality;
    std::string heading;
    int indent;
    std::string expected;
};

void PrintTo(const PreambleCase& c, std::ostream* os) {
    *os << (c.quality == 1 ? "Draft " : "Extra ") << c.heading << " indent " << c.indent;
}

class QualityPreamble : public LabelTest, public ::testing::WithParamInterface<PreambleCase> {};

// The heading is taken from AppState.diskName as it stands; the preamble neither pads nor trims
// it, so AB is sent as two characters after its five blanks.
TEST_P(QualityPreamble, PiecesForTheQuality) {
    AppState.printQuality = static_cast<PrintQuality>(GetParam().quality);
    AppState.diskName = GetParam().heading;
    sendQualityPreamble(GetParam().indent);
    EXPECT_EQ(printed, GetParam().expected);
}

// The literals are split before E and F because these letters would otherwise be read as part of
// the hex escape. The zero byte is added as a separate string, since a literal converted to
// std::string ends at its first zero.
INSTANTIATE_TEST_SUITE_P(
    BothQualities, QualityPreamble,
    ::testing::Values(PreambleCase{1, "WORK DISK  ", 0,
                                   "\x12\x1bP\x0e\x1bH\x1bx0WORK DISK  \x1bH\x1b"
                                   "F\x1b!" +
                                       std::string(1, '\0') + "\x0f"},
                      PreambleCase{2, "WORK DISK  ", 0,
                                   "\x12\x1bP\x0e\x1bG\x1bx1WORK DISK  \x1bG\x1b"
                                   "E\x1b!" +
                                       std::string(1, '\0') + "\x0f"},
                      PreambleCase{2, "AB", 5,
                                   "\x12\x1bP\x0e\x1bG\x1bx1     AB\x1bG\x1b"
                                   "E\x1b!" +
                                       std::string(1, '\0') + "\x0f"},
                      PreambleCase{1, "", 0,
                                   "\x12\x1bP\x0e\x1bH\x1bx0\x1bH\x1b"
                                   "F\x1b!" +
                                       std::string(1, '\0') + "\x0f"},
                      // A heading longer than the centring field gives a negative pad: no blanks at all.
                      PreambleCase{1, "A", -1,
                                   "\x12\x1bP\x0e\x1bH\x1bx0"
                                   "A\x1bH\x1b"
                                   "F\x1b!" +
                                       std::string(1, '\0') + "\x0f"}),
    CasesNamedAsPrinted());

// The indent goes before the command that starts the small text, and each piece ends its own line,
// so the second call begins at column 0.
TEST_F(LabelTest, DatePieceWithAndWithoutIndent) {
    AppState.dateText = "10-07-1992";
    sendDatePiece(0);
    sendDatePiece(3);
    EXPECT_EQ(printed, "\x1bS1Date: 10-07-1992\x1bT\r\n   \x1bS1Date: 10-07-1992\x1bT\r\n");
}

// The count has a field of 3 positions and both byte totals have 7, which is where the double
// blank before 362496 comes from.
TEST_F(LabelTest, SummaryTextsLongAndShort) {
    AppState.fileCount = 12;
    AppState.totalBytes = 362496;
    AppState.bytesFree = 1093632;
    sendSummaryText(SummaryForm::longForm);
    EXPECT_EQ(printed, " 12 FILES USED  362496 BYTES, WITH 1093632 BYTES FREE. ");
    // Clearing the captured text does not reset the channel's column. The long text leaves it at
    // 55 and the short one has 41 characters, so without this line end a break would appear inside
    // the short text.
    endLine();
    printed.clear();
    sendSummaryText(SummaryForm::shortForm);
    EXPECT_EQ(printed, " 12 FILES  362496 BYTES, 1093632 BYTES.  ");
}

// 1000 does not fit 3 positions and 10000000 does not fit 7, so both are sent in full behind a
// percent sign and the line grows. Zero still fills its field, with six blanks in front.
TEST_F(LabelTest, SummaryWithNumbersTooWideForTheirFields) {
    AppState.fileCount = 1000;
    AppState.totalBytes = 0;
    AppState.bytesFree = 10000000;
    sendSummaryText(SummaryForm::shortForm);
    EXPECT_EQ(printed, "%1000 FILES       0 BYTES, %10000000 BYTES.  ");
}

// The row prefix and the spacing command end no line, so the blank substitute, which carries a
// prefix of its own, follows them directly. The other three pieces each bring their CR LF.
TEST_F(LabelTest, FixedPieces) {
    sendSpacingCommand();
    sendRowPrefix();
    sendBlankSubstituteLine();
    sendFillerLine();
    sendFinalLine();
    EXPECT_EQ(printed,
              "\x1b"
              "A\x06\x1b"
              "2"
              "\x1bS0"
              "\x1bS0 \r\n"
              " \r\n"
              " \x1bT\r\n");
}

struct PadCase {
    std::string before;
    std::string after;
};

void PrintTo(const PadCase& c, std::ostream* os) { *os << c.before; }

class HeadingPadding : public LabelTest, public ::testing::WithParamInterface<PadCase> {};

// Eleven columns is an exact width, not a minimum: shorter names are filled with blanks on the
// right and longer ones lose their tail. Leading blanks stay.
TEST_P(HeadingPadding, ElevenColumns) {
    AppState.diskName = GetParam().before;
    padHeading();
    EXPECT_EQ(AppState.diskName, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Names, HeadingPadding,
                         ::testing::Values(PadCase{"", "           "}, PadCase{"DISK", "DISK       "},
                                           PadCase{" NO NAME ", " NO NAME   "},
                                           PadCase{"ABCDEFGHIJKLM", "ABCDEFGHIJK"}),
                         CasesNamedAsPrinted());

// The argument is the last index, counted from 1 and included: entry 5 is widened and entry 6
// keeps its 12 characters. The 15-character name loses its last letter, and an empty entry becomes
// 14 blanks.
TEST_F(LabelTest, PadFileNamesWidensOrCutsUpToTheLastIndexOnly) {
    FileTable(1) = "AUTOEXEC.BAT";
    FileTable(2) = "COMMAND.COM   ";
    FileTable(3) = "LONGER.THAN14CH";
    FileTable(4) = "README.     ";
    FileTable(5) = "";
    FileTable(6) = "KEPT.TXT    ";
    padFileNames(5);
    EXPECT_EQ(FileTable(1), "AUTOEXEC.BAT  ");
    EXPECT_EQ(FileTable(2), "COMMAND.COM   ");
    EXPECT_EQ(FileTable(3), "LONGER.THAN14C");
    EXPECT_EQ(FileTable(4), "README.       ");
    EXPECT_EQ(FileTable(5), "              ");
    EXPECT_EQ(FileTable(6), "KEPT.TXT    ");
}

TEST_F(LabelTest, ChooseHeadingByStyle) {
    const struct {
        int16_t style;
        std::string expected;
    } cases[] = {{1, "VOLUME     "}, {2, "TYPED NAME "}, {3, "DISK 7     "}};
    for (const auto& c : cases) {
        // Set again in every round, because chooseHeading writes its choice into diskName and the
        // next round would otherwise start from the previous heading.
        AppState.diskName = "VOLUME     ";
        AppState.manualName = "TYPED NAME ";
        AppState.sequenceName = "DISK 7     ";
        AppState.headingStyle = static_cast<HeadingStyle>(c.style);
        chooseHeading();
        EXPECT_EQ(AppState.diskName, c.expected) << "style " << c.style;
    }
}

// Padding comes before the choice here, as the empty manual name replaces the padded volume name
// and is not filled up again. The result is an empty heading, not eleven blanks.
TEST_F(LabelTest, ChooseHeadingWithNoManualNameLeavesItEmpty) {
    AppState.diskName = "VOLUME";
    padHeading();
    AppState.headingStyle = HeadingStyle::manual;
    AppState.manualName = "";
    chooseHeading();
    EXPECT_EQ(AppState.diskName, "");
}

struct CentreCase {
    std::string heading;
    std::string trimmed;
    int32_t pad;
};

void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.heading; }

class HeadingCentring : public LabelTest, public ::testing::WithParamInterface<CentreCase> {};

// Trailing blanks are removed before the length is taken, while leading ones stay and count. The
// pad is (12 - length) / 2 without its fraction: ABC gives 9 / 2 = 4, eleven characters give 0.
TEST_P(HeadingCentring, TrimsTrailingBlanksAndHalvesTheRest) {
    AppState.diskName = GetParam().heading;
    centreHeading();
    EXPECT_EQ(AppState.diskName, GetParam().trimmed);
    EXPECT_EQ(AppState.headingPad, GetParam().pad);
}

// Eleven blanks trim to nothing and get the full pad of 6, the same as an empty heading. Fourteen
// characters give -1, which the quality preamble accepts and prints without blanks.
INSTANTIATE_TEST_SUITE_P(Lengths, HeadingCentring,
                         ::testing::Values(CentreCase{"", "", 6}, CentreCase{"A", "A", 5}, CentreCase{"AB", "AB", 5},
                                           CentreCase{"ABC        ", "ABC", 4}, CentreCase{"ABCD", "ABCD", 4},
                                           CentreCase{"ABCDE", "ABCDE", 3}, CentreCase{"ABCDEF", "ABCDEF", 3},
                                           CentreCase{"ABCDEFG", "ABCDEFG", 2}, CentreCase{"ABCDEFGH", "ABCDEFGH", 2},
                                           CentreCase{"ABCDEFGHI", "ABCDEFGHI", 1},
                                           CentreCase{"ABCDEFGHIJ", "ABCDEFGHIJ", 1},
                                           CentreCase{"ABCDEFGHIJK", "ABCDEFGHIJK", 0},
                                           CentreCase{"ABCDEFGHIJKL", "ABCDEFGHIJKL", 0}, CentreCase{" AB  ", " AB", 4},
                                           CentreCase{"           ", "", 6},
                                           CentreCase{"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN", -1}),
                         CasesNamedAsPrinted());

}  // namespace
