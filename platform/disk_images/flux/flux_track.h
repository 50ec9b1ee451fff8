// SPDX-License-Identifier: MIT
// What a flux container gives for one track of one side: the times between transitions, in
// the container's own unit, over every revolution it holds, one after the other (SCP); or
// the track's bit cells as the file keeps them, one revolution (HFE). A reader is given the
// most transitions it may return, and stops there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/disk_images/flux/cell_stream.h"

struct FluxTrack {
    bool present = false;  // false: the file holds no such track
    std::vector<uint32_t> intervals;
    CellStream cells;
    // A track kept as one loop of cells (HFE), read whole: played again, its last cell runs
    // on into its first.
    bool loops = false;
    size_t transitions = 0;  // in the intervals; in the cells, the most MFM could hold
    void clear() {
        present = loops = false;
        intervals.clear();
        cells.clear();
        transitions = 0;
    }
};

// Where the file's tracks are and how to read each; reason says why it cannot be read.
struct FluxLayout {
    std::string reason;  // empty when the file is whole enough to read its tracks
    int cylinders = 0;   // tracks per side, as the head steps
    int heads = 0;
};
