// SPDX-License-Identifier: MIT
#include "platform/disk_images/boot_sector.h"

namespace {

// Works out a FAT disk's geometry from its first bytes. looksLikeFatDisk tries the parameter block
// in the boot sector, then the FAT's first bytes at offset 512. Both readers return nothing rather
// than a partial geometry, and they take no length, so their callers must make sure the bytes are
// there. Wider fields are assembled from little-endian bytes, which frees them from alignment and
// host byte order.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) { return u16(p) | (static_cast<uint32_t>(u16(p + 2)) << 16); }

// Clearing the lowest set bit leaves 0 only for a single bit: 8 & 7 is 0, but 6 & 5 is 4. Zero
// would pass that test, so it is excluded first.
bool powerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

std::optional<DiskGeometry> geometryFromBpb(const uint8_t* boot) {
    DiskGeometry g;
    g.bytesPerSector = u16(boot + 11);
    g.sectorsPerCluster = boot[13];
    g.reservedSectors = u16(boot + 14);
    g.fatCount = boot[16];
    g.rootEntries = u16(boot + 17);
    // The 16-bit count is 0 when the 32-bit one at offset 32 applies. Bytes 40 0B at offset 19
    // give 0x0B40, or 2880 sectors.
    g.totalSectors = u16(boot + 19) != 0 ? u16(boot + 19) : u32(boot + 32);
    g.sectorsPerFat = u16(boot + 22);
    const uint8_t media = boot[21];
    // A zeroed sector already fails at the sector size, and media bytes F1 to F7 are turned down.
    const bool sane = g.bytesPerSector >= 128 && g.bytesPerSector <= 4096 && powerOfTwo(g.bytesPerSector) &&
                      powerOfTwo(g.sectorsPerCluster) && g.reservedSectors >= 1 && g.fatCount >= 1 && g.fatCount <= 4 &&
                      g.rootEntries >= 1 && g.totalSectors >= 1 && g.sectorsPerFat >= 1 &&
                      (media == 0xF0 || media >= 0xF8);
    if (!sane) return std::nullopt;
    // 0x29 marks the extended boot record, whose serial number follows; without it those bytes may
    // be anything.
    if (boot[38] == 0x29) {
        g.hasSerial = true;
        g.serial = u32(boot + 39);
    }
    return g;
}

// DOS 1.x disks have no BPB: the media byte at the start of the FAT names the format.
std::optional<DiskGeometry> geometryFromMediaByte(const uint8_t* fatStart) {
    if (fatStart[1] != 0xFF || fatStart[2] != 0xFF) return std::nullopt;
    struct Format {
        uint8_t media;
        uint32_t sectors, perCluster, perFat, rootEntries;
    };
    static constexpr Format kFormats[] = {
        {0xFE, 320, 1, 1, 64},   // 160 KB, single-sided, 8 sectors a track
        {0xFC, 360, 1, 2, 64},   // 180 KB, single-sided, 9 sectors a track
        {0xFF, 640, 2, 1, 112},  // 320 KB, double-sided, 8 sectors a track
        {0xFD, 720, 2, 2, 112},  // 360 KB, double-sided, 9 sectors a track
    };
    for (const Format& f : kFormats) {
        if (f.media != fatStart[0]) continue;
        DiskGeometry g;
        // The boot sector is the one reserved sector, so the FAT starts at byte 512. For 0xFD, 720
        // sectors of 512 bytes make 368640 bytes, or 360 KB.
        g.bytesPerSector = 512;
        g.sectorsPerCluster = f.perCluster;
        g.reservedSectors = 1;
        g.fatCount = 2;
        g.rootEntries = f.rootEntries;
        g.totalSectors = f.sectors;
        g.sectorsPerFat = f.perFat;
        return g;
    }
    return std::nullopt;
}

bool looksLikeFatDisk(const uint8_t* start, size_t length) {
    // 512 bytes of boot sector plus the 3 FAT bytes read below.
    if (length < 515) return false;
    return geometryFromBpb(start).has_value() || geometryFromMediaByte(start + 512).has_value();
}
