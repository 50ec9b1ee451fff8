// SPDX-License-Identifier: MIT
#include "tests/support/mfs_disk_writer.h"

#include <stdexcept>

namespace mfs_writer {

namespace {

// Builds the whole disk in memory as one zero-filled string, writing numbers at fixed offsets with
// the high byte first. For each file the data goes in first, because its directory entry must name
// the first allocation block. The block cursor and the directory position only move forward, so a
// file's blocks are contiguous and the entries keep the order of the volume's list. The master
// block is written last, since its free count depends on how far the block cursor got.
constexpr size_t kDiskBytes = 409600, kSector = 512;
constexpr size_t kBlockSize = 1024, kBlockCount = 391, kFirstBlockSector = 16;
constexpr uint16_t kFirstBlockNumber = 2;  // MFS numbers its allocation blocks from 2

// Each byte is shifted down from the top: 0xD2D7 in 2 bytes gives D2 (shift 8), then D7 (shift 0).
// Bits above the given width are dropped.
void putBig(std::string& disk, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) disk[at + i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
}

// Entry n of the allocation map: 12 bits each, two to three bytes, after the master block's
// 64 bytes of fields.
void putMapEntry(std::string& disk, size_t block, uint16_t value) {
    // Two entries share three bytes: block 2 (index 0) starts at 1088, block 3 at 1089, block 4 at
    // 1091.
    const size_t index = block - kFirstBlockNumber, at = kMasterBlockAt + 64 + index * 3 / 2;
    if (index % 2 == 0) {
        disk[at] = static_cast<char>(value >> 4);
        // The middle byte of a pair belongs to both entries, so each branch masks out its own half
        // and keeps the neighbour's.
        disk[at + 1] = static_cast<char>((disk[at + 1] & 0x0F) | (value & 0x0F) << 4);
    } else {
        disk[at] = static_cast<char>((disk[at] & 0xF0) | value >> 8);
        disk[at + 1] = static_cast<char>(value);
    }
}

// The file's blocks in a run from next, linked through the map; its first block, or 0 for an
// empty file.
uint16_t placeData(std::string& disk, size_t size, uint16_t& next) {
    const size_t blocks = (size + kBlockSize - 1) / kBlockSize;
    if (blocks == 0) return 0;
    // Checked before anything is written. Blocks are numbered 2 to 392, so a run may end with next
    // at 393 but not beyond it.
    if (next + blocks > kFirstBlockNumber + kBlockCount) throw std::length_error("MFS disk full");
    const uint16_t first = next;
    for (size_t i = 0; i < blocks; ++i, ++next) {
        // 1 ends a chain and cannot be mistaken for a link, as block numbers start at 2. A
        // 2500-byte file from block 2 gets the entries 3, 4 and 1.
        putMapEntry(disk, next, i + 1 == blocks ? 1 : next + 1);
        const size_t at = (kFirstBlockSector * kSector) + (next - kFirstBlockNumber) * kBlockSize;
        // The filler pattern starts again in every block, and bytes of the last block past the
        // file's size stay zero.
        for (size_t b = 0; b < kBlockSize && i * kBlockSize + b < size; ++b) disk[at + b] = static_cast<char>(b * 7);
    }
    return first;
}

// One directory entry; false when the sector has no room left for it.
bool putEntry(std::string& disk, size_t sectorAt, size_t& used, const MfsFile& file, uint32_t number,
              uint16_t firstBlock) {
    // Rounded up to an even length: names of 8 and 9 bytes both give 60.
    const size_t length = (51 + file.name.size() + 1) & ~size_t{1};
    // An entry does not cross a sector. Nothing has been written or counted yet, so the caller can
    // try again in the next sector.
    if (used + length > kSector) return false;
    const size_t at = sectorAt + used;
    disk[at] = static_cast<char>(0x80);  // in use
    disk.replace(at + 2, 8, "TEXTttxt");
    putBig(disk, at + 18, number, 4);
    putBig(disk, at + 22, firstBlock, 2);
    putBig(disk, at + 24, static_cast<uint32_t>(file.size), 4);
    // The space taken in whole blocks: 2500 bytes give 3072.
    putBig(disk, at + 28, static_cast<uint32_t>((file.size + kBlockSize - 1) / kBlockSize * kBlockSize), 4);
    putBig(disk, at + 42, file.modified, 4);
    putBig(disk, at + 46, file.modified, 4);
    disk[at + 50] = static_cast<char>(file.name.size());
    disk.replace(at + 51, file.name.size(), file.name);
    used += length;
    return true;
}

void putMasterBlock(std::string& disk, const MfsVolume& volume, size_t freeBlocks) {
    const size_t m = kMasterBlockAt;
    putBig(disk, m, 0xD2D7, 2);
    putBig(disk, m + 2, 0xA0000000, 4);  // created in 1989
    putBig(disk, m + 6, 0xA0000000, 4);
    putBig(disk, m + 12, static_cast<uint32_t>(volume.files.size()), 2);
    putBig(disk, m + 14, kDirectoryAt / kSector, 2);
    putBig(disk, m + 16, kDirectorySectors, 2);
    putBig(disk, m + 18, kBlockCount, 2);
    putBig(disk, m + 20, kBlockSize, 4);
    putBig(disk, m + 24, 8 * kBlockSize, 4);
    putBig(disk, m + 28, kFirstBlockSector, 2);
    // The next unused file number, as files are numbered from 1 in list order.
    putBig(disk, m + 30, static_cast<uint32_t>(volume.files.size() + 1), 4);
    putBig(disk, m + 34, static_cast<uint32_t>(freeBlocks), 2);
    disk[m + 36] = static_cast<char>(volume.name.size());
    disk.replace(m + 37, volume.name.size(), volume.name);
}

}  // namespace

std::string writeMfsDisk(const MfsVolume& volume) {
    // The name starts at byte 37 of the master block, so 27 bytes end right where the map begins,
    // at 64.
    if (volume.name.empty() || volume.name.size() > 27) throw std::invalid_argument("MFS volume name");
    std::string disk(kDiskBytes, '\0');
    uint16_t next = kFirstBlockNumber;
    size_t sector = 0, used = 0;
    for (size_t i = 0; i < volume.files.size(); ++i) {
        const MfsFile& file = volume.files[i];
        if (file.name.empty() || file.name.size() > 255) throw std::invalid_argument("MFS file name");
        const uint16_t first = placeData(disk, file.size, next);
        // The longest name allowed, 255 bytes, makes an entry of 306, which fits an empty sector,
        // so one step forward is enough.
        while (!putEntry(disk, kDirectoryAt + sector * kSector, used, file, static_cast<uint32_t>(i + 1), first)) {
            if (++sector == kDirectorySectors) throw std::length_error("MFS directory full");
            used = 0;
        }
    }
    putMasterBlock(disk, volume, kBlockCount - (next - kFirstBlockNumber));
    return disk;
}

}  // namespace mfs_writer
