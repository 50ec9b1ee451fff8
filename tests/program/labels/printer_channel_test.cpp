// SPDX-License-Identifier: MIT
#include "program/labels/printer_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/program/labels/label_fixture.h"
#include "tests/support/case_names.h"

namespace {

using lpt::CRLF;
using lpt::ESC;

// Pins down how the printer channel turns pieces of text into bytes and when it adds line ends of
// its own. The channel keeps a column count across calls: a piece that would pass column 80 is
// moved to a new line first, and reaching column 80 ends the line at once. The tests feed pieces
// in order and compare the captured bytes, the column left over, and the line ends that
// lineEndsOfPiece predicts without printing. Number fields follow the same wrap but skip the check
// for fit.
std::string xs(int n) { return std::string(static_cast<size_t>(n), 'x'); }
std::string ys(int n) { return std::string(static_cast<size_t>(n), 'y'); }

// The pieces are sent one by one because the fit check works on a whole piece: joining two of them
// would change where the line breaks.
struct PieceCase {
    const char* name;
    std::vector<std::string> pieces;
    bool lineEnd;
    std::string expected;
    int columnAfter;
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class PrinterChannelPieces : public LabelTest, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(PrinterChannelPieces, SendsExactlyTheseBytes) {
    const PieceCase& c = GetParam();
    for (const std::string& piece : c.pieces) sendText(piece);
    if (c.lineEnd) endLine();
    EXPECT_EQ(printed, c.expected);
    EXPECT_EQ(PrinterChannel.columnCount, c.columnAfter);
}

// The zero byte is appended as a string of its own, and the length 6 is given for the rest. None
// of these seven bytes moves the column.
const std::string kControls = std::string("\x12\x0e\x0f\x06\n\x1b", 6) + std::string(1, '\0');

// The fit check counts bytes, while the wrap counts printed columns. At column 76 the five bytes
// of ESC ABCD make 81, so the line breaks first, although the piece prints just four columns.
// After ESC S0 the column is 2: a comment of 78 fits exactly, wraps at 80, and the line end that
// follows then gives an empty line; one of 79 starts on a new line.
INSTANTIATE_TEST_SUITE_P(
    Rules, PrinterChannelPieces,
    ::testing::Values(
        PieceCase{"EscapeLettersCount", {ESC, "P", "\x0e", ESC, "x1"}, false, ESC + "P\x0e" + ESC + "x1", 3},
        PieceCase{"ControlBytesDoNotCount", {kControls}, false, kControls, 0},
        PieceCase{"BackspaceStepsBack", {"AB\b"}, false, "AB\b", 1},
        PieceCase{"BackspaceStopsAtZero", {"\b\bA"}, false, "\b\bA", 1},
        PieceCase{"CarriageReturnBringsLineFeed", {"AB\rC"}, false, "AB\r\nC", 1},
        PieceCase{"LineEndIsCrLf", {"AB"}, true, "AB" + CRLF, 0},
        PieceCase{"WrapAtEightieth", {xs(80)}, false, xs(80) + CRLF, 0},
        PieceCase{"SeventyNineThenLineEnd", {xs(79)}, true, xs(79) + CRLF, 0},
        PieceCase{"EightyThenLineEndGivesEmptyLine", {xs(80)}, true, xs(80) + CRLF + CRLF, 0},
        PieceCase{"UpperHalfBytesCount", {std::string(80, '\xC4')}, false, std::string(80, '\xC4') + CRLF, 0},
        PieceCase{"PieceEndingAtEightyFits", {xs(70), ys(10)}, false, xs(70) + ys(10) + CRLF, 0},
        PieceCase{"PieceBeyondEightyBreaksFirst", {xs(70), ys(11)}, false, xs(70) + CRLF + ys(11), 11},
        PieceCase{"FitCountsControlBytes", {xs(76), ESC + "ABCD"}, false, xs(76) + CRLF + ESC + "ABCD", 4},
        PieceCase{"LongPieceAtColumnZeroOnlyWraps", {ys(85)}, false, ys(80) + CRLF + ys(5), 5},
        PieceCase{"EmptyPieceNeverBreaks", {xs(79), ""}, false, xs(79), 79},
        PieceCase{"Comment77FitsAfterPrefix", {ESC, "S0", ys(77)}, true, ESC + "S0" + ys(77) + CRLF, 0},
        PieceCase{"Comment78WrapsThenEnds", {ESC, "S0", ys(78)}, true, ESC + "S0" + ys(78) + CRLF + CRLF, 0},
        PieceCase{"Comment79StartsOnNewLine", {ESC, "S0", ys(79)}, true, ESC + "S0" + CRLF + ys(79) + CRLF, 0},
        PieceCase{"Comment80BreaksAndWraps", {ESC, "S0", ys(80)}, true, ESC + "S0" + CRLF + ys(80) + CRLF + CRLF, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// What the virtual printer is told a piece takes, and what the channel really sends for it
// after a prefix of `column` printed columns: the same hand-counted line ends.
struct LineEndCase {
    const char* name;
    int column;
    std::string piece;
    int lineEnds;
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }

class PrinterChannelLineEnds : public LabelTest, public ::testing::WithParamInterface<LineEndCase> {};

// Each search resumes two bytes on, past the CR LF just counted.
int crLfsIn(const std::string& bytes) {
    int count = 0;
    for (size_t at = bytes.find(CRLF); at != std::string::npos; at = bytes.find(CRLF, at + 2)) ++count;
    return count;
}

// The count is worked out first and then compared with a real transmission, so the prediction and
// the channel cannot drift apart unnoticed.
TEST_P(PrinterChannelLineEnds, CountedAsTheChannelSendsThem) {
    const LineEndCase& c = GetParam();
    EXPECT_EQ(lineEndsOfPiece(c.column, c.piece), c.lineEnds);
    // The prefix has to stay below 80 columns, or it would add a line end of its own to the count.
    sendText(xs(c.column));
    sendText(c.piece);
    EXPECT_EQ(crLfsIn(printed), c.lineEnds) << "what the channel sent";
}

// With 7 columns used, 72 letters and two control bytes make 81 bytes, so the line breaks even
// though just 79 columns would print. At column 0 there is no such break: 165 letters wrap after
// 80 and 160, which gives two line ends.
INSTANTIATE_TEST_SUITE_P(
    Pieces, PrinterChannelLineEnds,
    ::testing::Values(LineEndCase{"ShortPieceNone", 2, "ABC", 0}, LineEndCase{"EmptyPieceNone", 79, "", 0},
                      LineEndCase{"FitsToTheEightieth", 2, ys(77), 0}, LineEndCase{"WrapAtTheEightieth", 2, ys(78), 1},
                      LineEndCase{"TooLongStartsOnANewLine", 2, ys(79), 1}, LineEndCase{"BreaksAndWraps", 2, ys(80), 2},
                      LineEndCase{"OwnCarriageReturns", 2, "A\rB\r", 2},
                      LineEndCase{"BackspacesGiveColumnsBack", 0, ys(79) + "\b" + "Z", 0},
                      LineEndCase{"ControlBytesTakeNoColumn", 0, ys(79) + "\x0e\x12", 0},
                      LineEndCase{"FitCheckCountsEveryByte", 7, ys(72) + "\x0e\x12", 1},
                      LineEndCase{"LongPieceAtTheStartOnlyWraps", 0, ys(165), 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    int32_t value;
    int positions;
    std::string expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.value << " in " << c.positions; }

class PrinterChannelNumbers : public LabelTest, public ::testing::WithParamInterface<NumberCase> {};

// A value too wide for its field is not cut: it is sent in full behind a percent sign. The minus
// sign takes a position, so -99 fits in three and -100 does not.
TEST_P(PrinterChannelNumbers, RightAlignedOrPercentAndAllDigits) {
    sendNumberField(GetParam().value, GetParam().positions);
    EXPECT_EQ(printed, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, PrinterChannelNumbers,
                         ::testing::Values(NumberCase{5, 3, "  5"}, NumberCase{0, 3, "  0"}, NumberCase{-3, 3, " -3"},
                                           NumberCase{999, 3, "999"}, NumberCase{-99, 3, "-99"},
                                           NumberCase{1000, 3, "%1000"}, NumberCase{1024, 3, "%1024"},
                                           NumberCase{-100, 3, "%-100"}, NumberCase{362496, 7, " 362496"},
                                           NumberCase{9999999, 7, "9999999"}, NumberCase{10000000, 7, "%10000000"},
                                           NumberCase{-2147483647 - 1, 7, "%-2147483648"}),
                         CasesNamedAsPrinted());

// sendText would move three characters at column 78 to a new line, since 78 + 3 passes 80. The
// number field sends them one after another instead, so its two blanks fill the line and the digit
// lands on the next.
TEST_F(LabelTest, NumberFieldHasNoFitCheckButStillWraps) {
    sendText(xs(78));
    sendNumberField(5, 3);
    EXPECT_EQ(printed, xs(78) + "  " + CRLF + "5");
    EXPECT_EQ(PrinterChannel.columnCount, 1);
}

// Attaching the sink and sending an empty piece must not put any set-up bytes into the stream.
TEST_F(LabelTest, NothingIsSentBeforeTheFirstPiece) {
    sendText("");
    EXPECT_EQ(printed, "");
}

}  // namespace
