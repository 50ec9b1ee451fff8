// SPDX-License-Identifier: MIT
#include "program/labels/label_layouts.h"
#include "program/labels/label_preparation.h"
#include "program/labels/printer_channel.h"
#include "program/labels/printer_vocabulary.h"
#include "program/state/app_state.h"

namespace {

// Prints the wide label: a heading, nine indented body rows and a summary, once per copy. Each
// copy prepares the heading and names in AppState before any line is sent, then goes through top,
// body and bottom. The body shows five columns of files, or the comments with short blank rows
// above and below them.
constexpr int kRows = 9;
constexpr int kColumns = 5;
// Covers the first four columns, 4 x 9 entries; the fifth, entries 37 to 45, keeps the width it
// has.
constexpr int kPaddedEntries = 36;
constexpr int kDateIndent = 25;
constexpr int kRowIndent = 5;
constexpr int kBlankCell = 5;
constexpr int kSummaryIndent = 12;
constexpr int kFillerLines = 3;
// Comment mode: rows 2 to 7 carry comments 1 to 6.
constexpr int kFirstCommentRow = 2;
constexpr int kLastCommentRow = 7;

void sendTopLines() {
    sendQualityPreamble(0);
    sendDatePiece(kDateIndent);
    sendText(Rule79);
    endLine();
    sendSpacingCommand();
    sendEscape("S0");
    sendEscape("T");
    endLine();
}

void sendBodyRow(int row) {
    sendRowPrefix();
    sendBlanks(kRowIndent);
    if (!inCommentMode()) {
        // Row 1 sends entries 1, 10, 19, 28 and 37, reading down the columns.
        for (int column = 0; column < kColumns; ++column) sendText(FileTable(row + kRows * column));
    } else if (row >= kFirstCommentRow && row <= kLastCommentRow) {
        // Row 2 carries comment 1 and row 7 comment 6.
        sendText(CommentTable(row - kFirstCommentRow + 1));
    } else {
        sendBlanks(kBlankCell);
    }
    endLine();
}

void sendBottomLines() {
    sendText(Rule79);
    endLine();
    if (AppState.blankLabels == 1) {
        sendBlankSubstituteLine();
    } else {
        sendBlanks(kSummaryIndent);
        sendEscape("S0");
        sendSummaryText(SummaryForm::longForm);
        endLine();
    }
    for (int i = 0; i < kFillerLines; ++i) sendFillerLine();
    sendFinalLine();
}

}  // namespace

void printLabels5x1Half() {
    // Read once, so the number of labels is fixed when the run begins.
    const int16_t copies = AppState.copies;
    for (int copy = 1; copy <= copies; ++copy) {
        padHeading();
        padFileNames(kPaddedEntries);
        chooseHeading();
        sendTopLines();
        for (int row = 1; row <= kRows; ++row) sendBodyRow(row);
        sendBottomLines();
    }
}
