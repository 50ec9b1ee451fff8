// SPDX-License-Identifier: MIT
#include "platform/disk_images/floppy_sizes.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<uint64_t, 16> kSizes{
    174848, 175531, 196608, 197376, 205312, 206114,  // D64: 35, 40 and 42 tracks, with error bytes
    349696, 351062, 819200, 822400,                  // D71, D81
    143360,                                          // Apple II 140K
    184320, 256256,                                  // CPC and +3, 8-inch SSSD
    102400, 204800, 409600,                          // DFS: 40 and 80 tracks, one or two sides
};

}  // namespace

bool isSignaturelessFloppySize(uint64_t size) { return std::find(kSizes.begin(), kSizes.end(), size) != kSizes.end(); }
