// SPDX-License-Identifier: MIT
// The sectors of an IBM MFM track, found in its bit cells: an ID address mark (three A1
// bytes written with a clock bit missing, then FE) with cylinder, head, sector and size,
// and after it a data address mark (FB, or F8 for deleted data) with the sector's bytes;
// each checked with its CRC-16-CCITT.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/disk_images/flux/cell_stream.h"

struct SectorId {
    uint8_t cylinder = 0, head = 0, record = 0, sizeCode = 0;
    bool operator==(const SectorId&) const = default;
};

struct FoundSector {
    SectorId id;                // its ID field's CRC was good
    bool dataGood = false;      // the data field was there and its CRC was good
    std::vector<uint8_t> data;  // 128 << sizeCode bytes when dataGood
};

// Every sector whose ID field is good, in the order the track gives them (a stream of
// several revolutions gives each sector once per revolution).
std::vector<FoundSector> findMfmSectors(const CellStream& cells);
// The same for cells one byte each (0 or 1).
std::vector<FoundSector> findMfmSectors(const std::vector<uint8_t>& cells);

// The largest sector an ID may claim: 8 KiB (size code 6).
constexpr uint8_t kLargestSizeCode = 6;
