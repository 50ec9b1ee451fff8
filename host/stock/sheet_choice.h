// SPDX-License-Identifier: MIT
// Which label sheet the user means (--sheet=NAME), and the list of sheets that hold a label.
#pragma once

#include <string>
#include <vector>

#include "host/stock/sheet_templates.h"
#include "program/state/app_state.h"

struct SheetMatch {
    const SheetEntry* sheet = nullptr;
    std::string error;  // when there is no sheet: why, with the closest names
};

// "Avery 5196", "avery-5196" and "5196" all name Avery 5196: case, blanks, dashes and
// underscores do not count, and a part number alone is enough when only one brand has it.
SheetMatch findSheet(const std::vector<SheetEntry>& sheets, const std::string& name);

// The scale, in whole per cent (100 at true size), at which the label of this size prints on
// a label of the sheet, inside the margin the sheet's maker leaves.
int scalePercentOn(const escp::SheetTemplate& sheet, LabelSize labelSize);

// A header, then one line for each sheet made for a label of this size: every diskette label
// (sheet, roll or single label) at the scale it takes, and the other stock that holds the label
// at true size without being much larger (a label printer's label, whatever its length); all:
// every sheet. Diskette labels first, then by brand and part; empty when none is listed.
std::string sheetListText(const std::vector<SheetEntry>& sheets, LabelSize labelSize, bool all = false);
