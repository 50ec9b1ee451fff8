// SPDX-License-Identifier: MIT
// The data bits of MFM cells: every second cell, after its clock cell, taken 32 at a time
// from a window of 64 cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/disk_images/flux/cell_stream.h"

// The data bits of 64 cells (the first in the top bit), the first in bit 31.
inline uint32_t mfmDataBits(uint64_t cells) {
    uint64_t x = cells & 0x5555555555555555;
    x = (x | x >> 1) & 0x3333333333333333;
    x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0F;
    x = (x | x >> 4) & 0x00FF00FF00FF00FF;
    x = (x | x >> 8) & 0x0000FFFF0000FFFF;
    return static_cast<uint32_t>(x | x >> 16);
}

// count bytes from the cells at at on (sixteen a byte), into out: eight at a time, from two
// windows.
inline void decodeMfmBytes(const CellStream& cells, size_t at, uint8_t* out, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8, at += 128) {
        const uint64_t bits = uint64_t{mfmDataBits(cells.window(at))} << 32 | mfmDataBits(cells.window(at + 64));
        const uint64_t inOrder = __builtin_bswap64(bits);  // the first byte lowest, as memory keeps it
        std::memcpy(out + i, &inOrder, 8);
    }
    for (; i < count; i += 4, at += 64) {
        const uint32_t bits = mfmDataBits(cells.window(at));
        for (size_t k = 0; k < 4 && i + k < count; ++k) out[i + k] = static_cast<uint8_t>(bits >> (24 - 8 * k));
    }
}
