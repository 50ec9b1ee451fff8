// SPDX-License-Identifier: MIT
#include "program/labels/label_layouts.h"
#include "program/labels/label_preparation.h"
#include "program/labels/printer_channel.h"
#include "program/labels/printer_vocabulary.h"
#include "program/state/app_state.h"

namespace {

// Prints the two strip labels, 3x1 and 4x1, through one set of functions. A StripShape made from
// the label size carries the differences: the wide strip has a fifth column, longer rules, and
// indents before the date and summary. Each copy prepares the heading and names, then sends top
// lines, six body rows and bottom lines.
constexpr int kRows = 6;
constexpr int kDateIndentWide = 14;
constexpr int kSummaryIndentWide = 7;

struct StripShape {
    bool wide;  // the 4x1 strip: a fifth column and a longer rule
    int columns;
};

void sendTopLines(const StripShape& shape) {
    sendQualityPreamble(0);
    sendDatePiece(shape.wide ? kDateIndentWide : 0);
    sendText(Rule54);
    if (shape.wide) sendText(Rule14);
    sendSpacingCommand();
    endLine();
    sendEscape("S0");
    sendEscape("T");
    endLine();
}

void sendBodyRow(const StripShape& shape, int row) {
    sendRowPrefix();
    if (inCommentMode()) {
        // There are as many rows as comments, so row 1 carries comment 1 with no offset, unlike on
        // the larger labels.
        sendText(CommentTable(row));
        endLine();
        return;
    }
    // Row 2 sends entries 2, 8, 14 and 20, and on the wide strip 26 as well.
    for (int column = 0; column < shape.columns; ++column) sendText(FileTable(row + kRows * column));
    sendEscape("T");
    endLine();
}

void sendBottomLines(const StripShape& shape) {
    sendText(Rule54);
    if (shape.wide) {
        sendText(Rule14);
    } else {
        sendEscape("T");
    }
    endLine();
    if (AppState.blankLabels == 1) {
        sendBlankSubstituteLine();
    } else {
        if (shape.wide) sendBlanks(kSummaryIndentWide);
        sendEscape("S0");
        sendSummaryText(SummaryForm::longForm);
        sendEscape("T");
        endLine();
    }
    sendEscape("S0");
    sendText(" ");
    sendEscape("T");
    endLine();
}

}  // namespace

void printLabels3x1Or4x1() {
    const int16_t copies = AppState.copies;
    for (int copy = 1; copy <= copies; ++copy) {
        padHeading();
        padFileNames(kFileTableSize);
        // Comes after padHeading, so the padding lasts only when the disk's own name is the
        // heading; the other styles replace it.
        chooseHeading();
        const bool wide = AppState.labelSize == LabelSize::strip4x1;
        const StripShape shape{wide, wide ? 5 : 4};
        sendTopLines(shape);
        for (int row = 1; row <= kRows; ++row) sendBodyRow(shape, row);
        sendBottomLines(shape);
    }
}
