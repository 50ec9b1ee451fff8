#include "host/label_line_ends.h"

#include <string>

#include "platform/paper/label_stock.h"
#include "state/app_state.h"

namespace {

constexpr int kChannelWidth = 80;

// The line breaks the channel's fit check and wrap put into one comment that follows
// `column` printed columns of its row (ESC "S0", and the 5x1½ label's 5 blanks).
int breaksInRow(int column, const std::string& comment) {
    int breaks = 0;
    if (column > 0 && column + static_cast<int>(comment.size()) > kChannelWidth) {
        ++breaks;
        column = 0;
    }
    for (const char c : comment) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            ++breaks;
            column = 0;
        } else if (byte == '\b') {
            if (column > 0) --column;
        } else if (byte >= ' ' && ++column >= kChannelWidth) {
            ++breaks;
            column = 0;
        }
    }
    return breaks;
}

}  // namespace

LabelRun currentLabelRun() {
    const int labelSize = choiceNumber(AppState.labelSize);
    LabelRun run{labelSize, escp::labelStockFor(labelSize).lineEnds, AppState.copies};
    if (AppState.listingMode != 3) return run;
    // Every layout prints comments 1 to 6 on rows of their own.
    const int rowStart = AppState.labelSize == LabelSize::wide5x1Half ? 2 + 5 : 2;
    for (int i = 1; i <= kCommentTableSize; ++i) run.lineEnds += breaksInRow(rowStart, CommentTable(i));
    return run;
}
