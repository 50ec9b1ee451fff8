// SPDX-License-Identifier: MIT
// From flux to bit cells: the times between magnetic transitions, as a drive's read head
// gives them, become the cells of the recorded bit stream (1 where a transition fell, 0 for
// each cell without one). A software phase-locked loop follows the clock, so a disk that
// turned a few percent fast or slow, or unevenly, still gives its cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/disk_images/flux/cell_length.h"
#include "platform/disk_images/flux/cell_stream.h"

// The cells of the stream, appended to out, for a clock that starts at cellLength.
void recoverCells(const uint32_t* intervals, size_t count, double cellLength, CellStream& out);
// The same, one byte a cell (0 or 1).
std::vector<uint8_t> recoverCells(const uint32_t* intervals, size_t count, double cellLength);
