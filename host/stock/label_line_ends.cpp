// SPDX-License-Identifier: MIT
#include "host/stock/label_line_ends.h"

#include "host/stock/label_stocks.h"
#include "program/labels/printer_channel.h"
#include "program/state/app_state.h"

// Builds the description of a print run from the menu's current state: the stock's size and line
// feeds, and the copies. In comment mode it adds the extra line feeds of each comment.
LabelRun currentLabelRun() {
    const escp::LabelStock stock = labelStockOf(AppState.labelSize);
    LabelRun run{LabelExtent{stock.width, stock.height}, stock.lineEnds, AppState.copies};
    if (AppState.listingMode != ListingMode::comments) return run;
    // Every layout prints comments 1 to 6 on rows of their own.
    const int rowStart = AppState.labelSize == LabelSize::wide5x1Half ? 2 + 5 : 2;
    // The comment table counts from 1, so the loop includes kCommentTableSize.
    for (int i = 1; i <= kCommentTableSize; ++i) run.lineEnds += lineEndsOfPiece(rowStart, CommentTable(i));
    return run;
}
