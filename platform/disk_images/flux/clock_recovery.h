// SPDX-License-Identifier: MIT
// From flux to bit cells: the times between magnetic transitions, as a drive's read head
// gives them, become the cells of the recorded bit stream (1 where a transition fell, 0 for
// each cell without one). A software phase-locked loop follows the clock, so a disk that
// turned a few percent fast or slow, or unevenly, still gives its cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The length of one cell in the units of the intervals, judged from the intervals themselves
// (MFM has transitions two, three or four cells apart); 0 when they are too few to tell.
double estimateCellLength(const uint32_t* intervals, size_t count);

// The cells of the stream, one byte each (0 or 1), for a clock that starts at cellLength.
std::vector<uint8_t> recoverCells(const uint32_t* intervals, size_t count, double cellLength);
