// SPDX-License-Identifier: MIT
#include "program/labels/label_layouts.h"
#include "program/labels/label_preparation.h"
#include "program/labels/printer_channel.h"
#include "program/labels/printer_vocabulary.h"
#include "program/state/app_state.h"

namespace {

// Prints the square label: a centred heading, twelve body rows and a closing summary, once per
// copy. Each copy first prepares the heading and file names in AppState, then sends its top, body
// and bottom lines to the printer in that order. The body shows either three columns of files or
// the comment lines. Nothing is sent between copies, so the lines of one label decide where the
// next begins.
constexpr int kNameRows = 12;
constexpr int kColumns = 3;
// Covers the first two columns, 2 x 12 entries; the third has nothing to its right to be kept
// apart from.
constexpr int kPaddedEntries = 24;
constexpr int kDateIndent = 12;
constexpr int kBlankCell = 5;
constexpr int kFillerLines = 4;
// Comment mode: rows 4 to 9 carry comments 1 to 6.
constexpr int kFirstCommentRow = 4;
constexpr int kLastCommentRow = 9;

void sendTopLines() {
    sendQualityPreamble(AppState.headingPad);
    endLine();
    sendDatePiece(kDateIndent);
    sendText(Rule40);
    endLine();
    sendSpacingCommand();
    sendEscape("S0");
    sendEscape("T");
    endLine();
}

void sendBodyRow(int row) {
    sendRowPrefix();
    if (!inCommentMode()) {
        // The table runs down the columns: row 2 sends entries 2, 14 and 26.
        for (int column = 0; column < kColumns; ++column) sendText(FileTable(row + kNameRows * column));
    } else if (row >= kFirstCommentRow && row <= kLastCommentRow) {
        sendText(CommentTable(row - kFirstCommentRow + 1));
    } else {
        sendBlanks(kBlankCell);
    }
    endLine();
}

void sendBottomLines() {
    sendRowPrefix();
    sendBlanks(kBlankCell);
    endLine();
    sendText(Rule40);
    endLine();
    if (AppState.blankLabels == 1) {
        sendBlankSubstituteLine();
    } else {
        sendEscape("S0");
        sendSummaryText(SummaryForm::shortForm);
        endLine();
    }
    for (int i = 0; i < kFillerLines; ++i) sendFillerLine();
    sendFinalLine();
}

}  // namespace

void printLabels2x2() {
    const int16_t copies = AppState.copies;
    for (int copy = 1; copy <= copies; ++copy) {
        padFileNames(kPaddedEntries);
        chooseHeading();
        // centreHeading measures the name that chooseHeading leaves, and sendTopLines uses the pad
        // it works out, so this order matters.
        centreHeading();
        sendTopLines();
        for (int row = 1; row <= kNameRows; ++row) sendBodyRow(row);
        sendBottomLines();
    }
}
