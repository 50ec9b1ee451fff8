// SPDX-License-Identifier: MIT
#include "platform/file_systems/apple2_sector_order.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t kSectorBytes = 256;
constexpr uint64_t kSectorsPerTrack = 16;
// DOS 3.3 sector s of a track is sector kOtherSector[s] of that track in ProDOS order, and
// the other way round.
constexpr std::array<uint8_t, kSectorsPerTrack> kOtherSector{0, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 15};

uint64_t otherPlace(uint64_t sector) {
    return sector - sector % kSectorsPerTrack + kOtherSector[sector % kSectorsPerTrack];
}

}  // namespace

bool OtherSectorOrder::read(uint64_t offset, size_t length, uint8_t* out) {
    if (offset > size() || length > size() - offset) return false;
    while (length > 0) {
        const size_t within = static_cast<size_t>(offset % kSectorBytes);
        const size_t piece = std::min(length, kSectorBytes - within);
        if (!disk_.read(otherPlace(offset / kSectorBytes) * kSectorBytes + within, piece, out)) return false;
        offset += piece;
        out += piece;
        length -= piece;
    }
    return true;
}
