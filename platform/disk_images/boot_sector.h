// SPDX-License-Identifier: MIT
// What the first sectors of a disk say about its FAT file system: the BIOS parameter block,
// or for a DOS 1.x disk the media byte at the start of its FAT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct DiskGeometry {
    uint32_t bytesPerSector = 0;
    uint32_t sectorsPerCluster = 0;
    uint32_t reservedSectors = 0;
    uint32_t fatCount = 0;
    uint32_t rootEntries = 0;
    uint32_t totalSectors = 0;
    uint32_t sectorsPerFat = 0;
    bool hasSerial = false;
    uint32_t serial = 0;
};

// boot: the disk's first 512 bytes; a geometry only when every field is sane.
std::optional<DiskGeometry> geometryFromBpb(const uint8_t* boot);
// fatStart: the first 3 bytes of the FAT (the disk's second sector).
std::optional<DiskGeometry> geometryFromMediaByte(const uint8_t* fatStart);

// Whether the first 515 bytes of a disk are those of a FAT disk: a sane BPB, or the media
// byte of a DOS 1.x disk at the start of its FAT.
bool looksLikeFatDisk(const uint8_t* start, size_t length);
