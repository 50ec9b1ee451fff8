// SPDX-License-Identifier: MIT
// Images that wrap a disk's sectors in a header or an encoding of their own (2IMG, DiskCopy
// 4.2, MSA): known by their content, whatever the file is called, and unwrapped in memory.
#pragma once

#include <cstddef>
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

// Every container's reader in turn; the first that knows the bytes unwraps them.
UnwrappedSectors unwrapSectorContainer(const uint8_t* data, size_t size);
