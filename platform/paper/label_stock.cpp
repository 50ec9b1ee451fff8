/*
 * Turns a label size number into the stock's line count, width and height.
 */
#include "platform/paper/label_stock.h"

#include <algorithm>

namespace escp {
namespace {

constexpr int32_t kCondensedColumn = kUnitsPerInch * 7 / 120;
constexpr int32_t kBodyLine = kUnitsPerInch / 12;

LabelStock stock(int lineEnds, int32_t nominalWidth, int ruleColumns) {
    // The wider measure wins: for size 3, 40 columns reach 2 1/3 inches, more than the nominal 2.
    return {lineEnds, std::max(nominalWidth, ruleColumns * kCondensedColumn), lineEnds * kBodyLine};
}

}  // namespace

LabelStock labelStockFor(int labelSize) {
    switch (labelSize) {
        case 2: return stock(12, 4 * kUnitsPerInch, 54 + 14);
        case 3: return stock(24, 2 * kUnitsPerInch, 40);
        case 4: return stock(18, 5 * kUnitsPerInch, 79);
        default: break;
    }
    return stock(12, 3 * kUnitsPerInch, 54);
}

}  // namespace escp
