// The pin-feed label stock of each label size the program prints.
#pragma once

#include <cstdint>

#include "platform/escp/page_model.h"

namespace escp {

struct LabelStock {
    int lineEnds = 12;  // line feeds that print one label
    // The label: as wide as its size says, or as its rules where they are wider; as tall as
    // its lines at 6/72 inch. The first line of a label prints at column 1 on its left edge.
    int32_t width = 0;
    int32_t height = 0;
};

// The menu's label sizes: 1 3x1, 2 4x1, 3 2x2, 4 5x1½; any other prints as 3x1.
LabelStock labelStockFor(int labelSize);

}  // namespace escp
