// SPDX-License-Identifier: MIT
// Where the virtual printer puts the paper and the labels: continuous pin-feed label stock
// (the default) or a laser/inkjet sheet of labels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/escp/page_model.h"

namespace escp {

// Millimetres in the printer's units, to the nearest unit.
int32_t unitsOfMillimetres(double mm);

// One grid of labels on a sheet, from the sheet's top left corner.
struct SheetGrid {
    int across = 1;
    int down = 1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t stepAcross = 0;
    int32_t stepDown = 0;
    bool operator==(const SheetGrid&) const = default;
};

// A sheet of rectangular labels as its maker describes it.
struct SheetTemplate {
    std::string name;  // brand and part: "Avery 5196"
    std::string description;
    PaperSize paper;
    int32_t labelWidth = 0;
    int32_t labelHeight = 0;
    int32_t cornerRadius = 0;
    int32_t margin = 0;  // the edge of each label that should take no print
    std::vector<SheetGrid> grids;

    size_t labelsPerSheet() const;
    bool operator==(const SheetTemplate&) const = default;
};

struct PaperSetup {
    PaperSize paper = kLetterPaper;
    bool paperChosen = false;            // by the user (--paper), not taken from the locale or the printer
    std::optional<SheetTemplate> sheet;  // none: continuous label stock
    // The position on the first page or sheet that takes the first label (0 is the top left
    // one): a partly used sheet goes on from its first free label.
    size_t firstSlot = 0;
    bool firstSlotChosen = false;  // by the user: no sheet an earlier session left is filled on
    bool sheetOutlines = false;    // label stock always shows where it is cut
    int32_t sheetOffsetX = 0;      // the whole sheet moved right and down
    int32_t sheetOffsetY = 0;
};

// A name for where the cells of a label sheet lie (template, paper, offset), which a document
// records so that a later session fills the same sheet on; empty for label stock.
std::string layoutNameOf(const PaperSetup& setup);

}  // namespace escp
