// SPDX-License-Identifier: MIT
#include "host/stock/label_stocks.h"

#include <algorithm>

namespace {

constexpr int32_t kCondensedColumn = escp::kUnitsPerInch * 7 / 120;
constexpr int32_t kBodyLine = escp::kUnitsPerInch / 12;

// lineEnds: the line feeds that print one label; ruleColumns: its widest rule, in condensed
// columns.
escp::LabelStock stock(int lineEnds, int32_t nominalWidth, int ruleColumns) {
    return {lineEnds, std::max(nominalWidth, ruleColumns * kCondensedColumn), lineEnds * kBodyLine};
}

}  // namespace

escp::LabelStock labelStockOf(LabelSize size) {
    switch (size) {
        case LabelSize::strip4x1: return stock(12, 4 * escp::kUnitsPerInch, 54 + 14);
        case LabelSize::square2x2: return stock(24, 2 * escp::kUnitsPerInch, 40);
        case LabelSize::wide5x1Half: return stock(18, 5 * escp::kUnitsPerInch, 79);
        default: break;
    }
    return stock(12, 3 * escp::kUnitsPerInch, 54);
}
