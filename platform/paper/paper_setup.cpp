// SPDX-License-Identifier: MIT
#include "platform/paper/paper_setup.h"

#include <cmath>

namespace escp {

// Converts millimetres to printer units, counts a sheet's labels and names its layout.
int32_t unitsOfMillimetres(double mm) { return static_cast<int32_t>(std::lround(mm * kUnitsPerInch / 25.4)); }

size_t SheetTemplate::labelsPerSheet() const {
    size_t count = 0;
    // Grids add up: one of 2 by 10 and one of 1 by 5 give 25.
    for (const SheetGrid& grid : grids) count += static_cast<size_t>(grid.across) * static_cast<size_t>(grid.down);
    return count;
}

std::string layoutNameOf(const PaperSetup& setup) {
    if (!setup.sheet) return {};
    // A change of paper or offset gives another name.
    return setup.sheet->name + " on " + std::to_string(setup.paper.width) + "x" + std::to_string(setup.paper.height) +
           " moved " + std::to_string(setup.sheetOffsetX) + "," + std::to_string(setup.sheetOffsetY);
}

}  // namespace escp
