// SPDX-License-Identifier: MIT
// The status row: the line below the 80x25 screen, or the terminal's title where it has no
// 26th row, that says where things are: the disks of a stack, where the last print run's
// labels went, and how to give a drive with no disk one.
#pragma once

#include <string>
#include <vector>

#include "platform/printer_target.h"

enum class StatusPart { disks, printRun, noDisk };

// Each part is kept until it is set again (empty: nothing to say), and the row shown anew.
void setStatusPart(StatusPart part, const std::string& text);

// "3 labels went to quorvex-labels.pdf", "1 label went to CUPS queue "Office""; empty for
// no label.
std::string labelsWentText(int labels, const PrinterTarget& target);

// The parts that have something to say, in order, as many whole ones as fit the width (the
// first is shown even when it alone is wider, cut at the end).
std::string statusRowText(const std::vector<std::string>& parts, size_t width);
