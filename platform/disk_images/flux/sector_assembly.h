// SPDX-License-Identifier: MIT
// The sectors found on every track and revolution put together as the disk they make: each
// sector from any copy whose data CRC was good, the layout (cylinders, heads, sectors per
// track) from the IDs, and a sector that no copy gave marked unreadable.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "platform/disk_images/flux/mfm_sectors.h"
#include "platform/disk_images/sector_image.h"

class SectorAssembly {
public:
    struct Layout {
        uint8_t sizeCode = 0;
        int cylinders = 0, heads = 0, sectorsPerTrack = 0;
        bool fromBootSector = false;  // the boot sector agrees with the IDs and gave the cylinders
    };

    void add(FoundSector sector);
    bool empty() const { return sizeCodes_.empty(); }
    // The disk's shape from the IDs found so far and the boot sector; nothing when no ID was.
    std::optional<Layout> layout() const;
    // The first copy with good data of that sector; nullptr when none has been found.
    const std::vector<uint8_t>* sector(int cylinder, int head, int record, uint8_t sizeCode) const;
    // The disk in logical order; nothing when the IDs make no disk a PC could read.
    std::optional<SectorImage> image() const;

private:
    void widenByBootSector(Layout& layout) const;

    using Place = std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>;  // cylinder, head, record, size code
    std::map<Place, std::vector<uint8_t>> good_;                   // the first copy with good data
    std::set<Place> seen_;                                         // every sector an ID was found for
    std::map<uint8_t, size_t> sizeCodes_;                          // how many IDs claim each size
};
