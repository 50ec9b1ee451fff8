// SPDX-License-Identifier: MIT
// What the program and its image helper say to each other over their socket. An open
// request (the converter's kind and the image's length, the image itself put in the file the
// two share) is answered with the disk's shape or a fault and a reason; a read request (a run
// of sectors of the disk opened last) with a flag byte per sector and then the bytes of every
// sector not left out (zeros where not read). Sectors that would cost the helper far more than
// the rest are left out at the end of a run, and given when a request starts with them. Both
// ends are this program on this machine, so the headers are in its own byte order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

enum class HelperOp : uint32_t { open = 1, read = 2 };

struct RequestHeader {
    HelperOp op = HelperOp::open;
    uint32_t kind = 0;
    uint64_t imageLength = 0;  // open: the image's bytes, at the start of the shared file
    uint32_t first = 0;        // read
    uint32_t count = 0;        // read; open: nonzero to have the disk's first run follow the answer
};

struct OpenReply {
    uint8_t fault = 0;     // a DriveFault
    uint8_t retiring = 0;  // 1: the next image needs a new helper (its CPU time is nearly spent)
    uint16_t reasonLength = 0;
    uint32_t sectorSize = 0;  // when fault is none
    uint32_t sectorCount = 0;
    uint32_t unused = 0;
};

// The flag byte of each sector in a read answer.
constexpr uint8_t kSectorUnreadable = 0, kSectorRead = 1, kSectorLeftOut = 2;

constexpr size_t kLongestReason = 512;
// The most bytes one read request asks for.
constexpr uint32_t kLargestSectorRead = 64 << 10;
// The sectors of one run (the answer to one read request) on a disk of that sector size.
inline uint32_t sectorsInRun(uint32_t sectorSize, uint32_t sectorCount) {
    return std::min(std::max<uint32_t>(1, kLargestSectorRead / sectorSize), sectorCount);
}
