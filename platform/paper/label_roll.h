// SPDX-License-Identifier: MIT
// A label printer's roll of labels: one label a page, the page as large as the label, and the
// print centred in the part of it that the printer's head reaches.
#pragma once

#include <cstdint>
#include <string>

#include "platform/paper/paper_setup.h"

namespace escp {

// Label-sized media: neither side longer than six inches (a point more for rounding).
bool isLabelSized(const PaperSize& media);

// What the printer cannot reach at each edge of the label.
struct UnprintedEdges {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The roll as a sheet of one label: its one cell is the reachable part, so that each printed
// label is centred in it and scaled down only where it does not fit. name is what a scale
// note calls the label ("the 54x70 mm label").
SheetTemplate labelRollSheet(const std::string& name, const PaperSize& label, const UnprintedEdges& edges);

}  // namespace escp
