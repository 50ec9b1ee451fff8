/*
 * Describes the print run that the program's present state asks for: label size, line ends and
 * copies, with the comments' line ends added in listing mode 3.
 */
#include "host/label_line_ends.h"

#include "labels/printer_channel.h"
#include "platform/paper/label_stock.h"
#include "state/app_state.h"

LabelRun currentLabelRun() {
    const int labelSize = choiceNumber(AppState.labelSize);
    LabelRun run{labelSize, escp::labelStockFor(labelSize).lineEnds, AppState.copies};
    if (AppState.listingMode != 3) return run;
    // Every layout prints comments 1 to 6 on rows of their own.
    const int rowStart = AppState.labelSize == LabelSize::wide5x1Half ? 2 + 5 : 2;
    // CommentTable is counted from 1, hence the inclusive bound.
    for (int i = 1; i <= kCommentTableSize; ++i) run.lineEnds += lineEndsOfPiece(rowStart, CommentTable(i));
    return run;
}
