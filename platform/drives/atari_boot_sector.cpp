// SPDX-License-Identifier: MIT
#include "platform/drives/atari_boot_sector.h"

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Any disk DOS formatted starts with a jump to its boot code or ends its boot sector in 55AAh;
// such a disk stays a PC's, whoever wrote it.
bool hasPcBootMarks(const uint8_t* boot) {
    const bool x86Jump = boot[0] == 0xEB || boot[0] == 0xE9;
    return x86Jump || (boot[510] == 0x55 && boot[511] == 0xAA);
}

// An image may lack its last track or carry a few bytes past it, never more.
bool withinATrack(uint64_t sectors, uint64_t imageSectors, uint64_t perTrack) {
    const uint64_t apart = sectors > imageSectors ? sectors - imageSectors : imageSectors - sectors;
    return apart < perTrack;
}

}  // namespace

std::optional<DiskGeometry> atariStGeometry(const uint8_t* boot, uint64_t diskBytes) {
    if (hasPcBootMarks(boot)) return std::nullopt;
    DiskGeometry g;
    g.bytesPerSector = le16(boot + 11);
    g.sectorsPerCluster = boot[13];
    g.reservedSectors = le16(boot + 14);
    g.fatCount = boot[16];
    g.rootEntries = le16(boot + 17);
    g.totalSectors = le16(boot + 19);  // a floppy never needs the 32-bit count
    g.sectorsPerFat = le16(boot + 22);
    const uint32_t perTrack = le16(boot + 24);
    const uint32_t heads = le16(boot + 26);
    const bool tosShape = g.bytesPerSector == 512 && (g.sectorsPerCluster == 1 || g.sectorsPerCluster == 2) &&
                          g.reservedSectors == 1 && g.fatCount == 2 && g.rootEntries > 0 && g.rootEntries % 16 == 0 &&
                          g.totalSectors > 0 && g.sectorsPerFat > 0 && perTrack >= 8 && perTrack <= 36 &&
                          (heads == 1 || heads == 2);
    if (!tosShape || !withinATrack(g.totalSectors, diskBytes / 512, perTrack)) return std::nullopt;
    return g;
}
