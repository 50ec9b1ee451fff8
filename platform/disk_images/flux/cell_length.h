// SPDX-License-Identifier: MIT
// The length of one bit cell, judged from the times between transitions themselves: MFM has
// transitions two, three or four cells apart, and two is the commonest (or, where the data
// makes three or four commoner, the gaps and syncs between sectors still give some of two).
#pragma once

#include <cstddef>
#include <cstdint>

// In the units of the intervals; 0 when they are too few to tell.
double estimateCellLength(const uint32_t* intervals, size_t count);
