// SPDX-License-Identifier: MIT
// What a flux container gives for one track of one side: the times between transitions, in
// the container's own unit, over every revolution it holds, one after the other. A reader is
// given the most intervals it may return, and stops there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FluxTrack {
    bool present = false;  // false: the file holds no such track
    std::vector<uint32_t> intervals;
    // A track kept as one loop of cells (HFE), read whole: played again, its cells after the
    // last transition run on into the first interval.
    bool loops = false;
    uint32_t cellsAfterLast = 0;
};

// Where the file's tracks are and how to read each; reason says why it cannot be read.
struct FluxLayout {
    std::string reason;  // empty when the file is whole enough to read its tracks
    int cylinders = 0;   // tracks per side, as the head steps
    int heads = 0;
};
