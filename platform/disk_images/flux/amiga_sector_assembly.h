// SPDX-License-Identifier: MIT
// The Amiga sectors found on every track and revolution put together as the disk they make,
// in the order of an ADF: each sector from any copy whose data checksum was good, 80
// cylinders of two sides, 11 sectors a track (double density) or 22 (high density).
#pragma once

#include <string>
#include <vector>

#include "platform/disk_images/flux/amiga_mfm_track.h"
#include "platform/disk_images/sector_image.h"

class AmigaSectorAssembly {
public:
    AmigaSectorAssembly();
    void add(AmigaSector sector);
    // The first sector no copy gave ("Amiga track 40 side 1 sector 3 unreadable"); empty
    // when there is none.
    std::string unreadable() const;
    SectorImage image() const;
    // 11 (double density) or 22 (high density), by the sectors found so far.
    int sectorsPerTrack() const;
    // The first copy with good data of that sector; nullptr when none has been found.
    const std::vector<uint8_t>* sector(int track, int sector) const;

private:
    size_t indexOf(int track, int sector) const;

    std::vector<std::vector<uint8_t>> good_;  // by track and sector, as for high density
    int highestSector_ = 0;                   // of every sector whose header was good
};
