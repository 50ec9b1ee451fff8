// SPDX-License-Identifier: MIT
// What the program and its image helper say to each other over their socket, one exchange
// per image: a request (the converter's kind and the image), then a reply (a fault, whether
// the helper is retiring, a reason and the disk as a sector stream). Both ends are this
// program on this machine, so the headers are in its own byte order.
#pragma once

#include <cstddef>
#include <cstdint>

struct RequestHeader {
    uint32_t kind = 0;
    uint32_t unused = 0;
    uint64_t imageLength = 0;
};

struct ReplyHeader {
    uint8_t fault = 0;     // a DriveFault
    uint8_t retiring = 0;  // 1: the helper ends after this reply; the next image needs a new one
    uint16_t reasonLength = 0;
    uint32_t unused = 0;
    uint64_t streamLength = 0;  // 0 unless fault is none
};

constexpr size_t kLongestReason = 512;
