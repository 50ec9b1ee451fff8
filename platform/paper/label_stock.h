// SPDX-License-Identifier: MIT
// The pin-feed label stock a print run prints on, as the paper is told it.
#pragma once

#include <cstdint>

#include "platform/escp/page_model.h"

namespace escp {

struct LabelStock {
    int lineEnds = 12;  // line feeds that print one label
    // The label: as wide and as tall as its print. The first line of a label prints at column 1
    // on its left edge. Until a run says otherwise, a 3x1 inch label as wide as 54 condensed
    // columns.
    int32_t width = 54 * (kUnitsPerInch * 7 / 120);
    int32_t height = kUnitsPerInch;
};

}  // namespace escp
