// SPDX-License-Identifier: MIT
#include "tests/support/atari_st_disk.h"

namespace atari_st_disk {

namespace {

// Low byte first whatever the host's order. Only the low 16 bits of value are kept, and out must
// already reach at + 1: 1440 (0x05A0) becomes A0 05.
void putLittleEndian(std::string& out, size_t at, unsigned value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

std::string blankAtariStDisk(const AtariStShape& shape) {
    const unsigned sectors = shape.tracks * shape.sides * shape.sectorsPerTrack;
    std::string disk(size_t{sectors} * 512, '\0');
    // Eleven bytes replace eleven, so the string keeps its size and the fields from offset 11 stay
    // in place.
    disk.replace(0, 11, std::string("\x60\x38Loader\x12\x34\x56", 11));
    putLittleEndian(disk, 11, 512);
    disk[13] = static_cast<char>(shape.sectorsPerCluster);
    putLittleEndian(disk, 14, 1);
    disk[16] = 2;
    putLittleEndian(disk, 17, shape.rootEntries);
    putLittleEndian(disk, 19, sectors);
    disk[21] = static_cast<char>(shape.media);
    putLittleEndian(disk, 22, shape.sectorsPerFat);
    putLittleEndian(disk, 24, shape.sectorsPerTrack);
    putLittleEndian(disk, 26, shape.sides);
    // The FATs follow the single boot sector: with 5 sectors each they start at bytes 512 and
    // 3072.
    for (unsigned fat = 0; fat < 2; ++fat) {
        const size_t at = (1 + size_t{fat} * shape.sectorsPerFat) * 512;
        disk[at] = static_cast<char>(shape.media);
        disk[at + 1] = disk[at + 2] = '\xFF';
    }
    return disk;
}

std::string withAtariBootSector(std::string image) {
    // Eight bytes for eight, so everything from offset 8 on stays where it was.
    image.replace(0, 8, "\x60\x38Loader");
    image[510] = image[511] = '\0';
    return image;
}

}  // namespace atari_st_disk
