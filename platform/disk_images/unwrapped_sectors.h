// SPDX-License-Identifier: MIT
// What a container's reader makes of an image: nothing it knows, the sectors it held, or
// the reason it is damaged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ContainerVerdict {
    none,       // no container this reader knows: the bytes are the sectors as they stand
    unwrapped,  // sectors holds the disk's sectors in order
    damaged,    // a container, but reason says what is wrong with it
};

struct UnwrappedSectors {
    ContainerVerdict verdict = ContainerVerdict::none;
    std::vector<uint8_t> sectors;
    std::string reason;  // for a damaged one: "MSA track 12 runs past its length"
};
