// SPDX-License-Identifier: MIT
#include "platform/paper/label_roll.h"

#include <algorithm>

namespace escp {

namespace {
// Tells label-sized media by their sides and describes a roll as a sheet template with a single
// cell.
constexpr int32_t kPoint = kUnitsPerInch / 72;
}  // namespace

bool isLabelSized(const PaperSize& media) {
    const int32_t longest = 6 * kUnitsPerInch + kPoint;
    return media.width <= longest && media.height <= longest;
}

SheetTemplate labelRollSheet(const std::string& name, const PaperSize& label, const UnprintedEdges& edges) {
    SheetTemplate sheet;
    sheet.name = name;
    sheet.description = "label printer roll";
    sheet.paper = label;
    // A printer that says it reaches nothing is taken to reach the whole label.
    const int32_t width = label.width - edges.left - edges.right;
    const int32_t height = label.height - edges.top - edges.bottom;
    // Both axes must keep some room, or the edges are dropped on both: a width of 1000 with side
    // edges of 600 each leaves -200, so the cell becomes the whole label at 0,0.
    const bool reaches = width > 0 && height > 0;
    sheet.labelWidth = reaches ? width : label.width;
    sheet.labelHeight = reaches ? height : label.height;
    const int32_t left = reaches ? edges.left : 0;
    const int32_t top = reaches ? edges.top : 0;
    sheet.grids.push_back({1, 1, left, top, sheet.labelWidth, sheet.labelHeight});
    return sheet;
}

}  // namespace escp
