// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/amiga_sector_assembly.h"

#include <algorithm>
#include <cstring>

namespace {

// Gathers decoded sectors into a fixed grid of 160 tracks by 22 slots, where an empty vector means
// that no good copy has come yet. Sectors may be added in any order and more than once. The
// density is worked out afresh at each call from the highest sector number seen, so the report of
// gaps and the image's size can change as sectors arrive.
constexpr int kTracks = 80 * 2;
constexpr int kDoubleDensitySectors = 11, kHighDensitySectors = 22;

}  // namespace

AmigaSectorAssembly::AmigaSectorAssembly() : good_(size_t{kTracks} * kHighDensitySectors) {}

// The stride is 22 at either density, so a slot stays put when a sector above 10 turns up late:
// track 81, sector 3 is slot 81 * 22 + 3 = 1785.
size_t AmigaSectorAssembly::indexOf(int track, int sector) const {
    return size_t(track) * kHighDensitySectors + size_t(sector);
}

void AmigaSectorAssembly::add(AmigaSector sector) {
    // A header no AmigaDOS disk has (a copy protection's, or noise that passed its checksum)
    // makes the disk no larger.
    if (sector.track >= kTracks || sector.sector >= kHighDensitySectors) return;
    // Counted before the data is looked at: a good header is enough to show the density.
    highestSector_ = std::max(highestSector_, int{sector.sector});
    std::vector<uint8_t>& kept = good_[indexOf(sector.track, sector.sector)];
    if (sector.dataGood && kept.empty()) kept = std::move(sector.data);
}

int AmigaSectorAssembly::sectorsPerTrack() const {
    return highestSector_ < kDoubleDensitySectors ? kDoubleDensitySectors : kHighDensitySectors;
}

const std::vector<uint8_t>* AmigaSectorAssembly::sector(int track, int sector) const {
    if (track < 0 || track >= kTracks || sector < 0 || sector >= kHighDensitySectors) return nullptr;
    const std::vector<uint8_t>& data = good_[indexOf(track, sector)];
    return data.empty() ? nullptr : &data;
}

std::string AmigaSectorAssembly::unreadable() const {
    for (int track = 0; track < kTracks; ++track) {
        for (int sector = 0; sector < sectorsPerTrack(); ++sector) {
            if (!good_[indexOf(track, sector)].empty()) continue;
            return "Amiga track " + std::to_string(track / 2) + " side " + std::to_string(track % 2) + " sector " +
                   std::to_string(sector) + " unreadable";
        }
    }
    return {};
}

SectorImage AmigaSectorAssembly::image() const {
    const int perTrack = sectorsPerTrack();
    SectorImage image(kAmigaSectorBytes, static_cast<uint32_t>(kTracks * perTrack));
    for (int track = 0; track < kTracks; ++track) {
        for (int sector = 0; sector < perTrack; ++sector) {
            const std::vector<uint8_t>& data = good_[indexOf(track, sector)];
            if (data.empty()) continue;
            // Packed by the disk's own density, unlike the slots: track 81, sector 3 at 11 a track
            // is 81 * 11 + 3 = 894.
            const uint32_t index = static_cast<uint32_t>(track * perTrack + sector);
            std::memcpy(image.sector(index), data.data(), kAmigaSectorBytes);
            image.markReadable(index);
        }
    }
    return image;
}
