// SPDX-License-Identifier: MIT
#include "platform/file_systems/mfs_disk.h"

#include <optional>

#include "platform/file_systems/block_reader.h"
#include "platform/file_systems/mac_fields.h"

namespace {

constexpr uint64_t kMasterBlockAt = 1024;
constexpr size_t kMasterBlockLength = 64;
constexpr uint16_t kSignature = 0xD2D7;
constexpr size_t kSectorSize = 512;
constexpr size_t kEntryHeadLength = 50;  // the fixed fields before the name
constexpr uint8_t kEntryUsed = 0x80;
constexpr size_t kMostFiles = 65536;  // far past any disk's, and a bound on what the reader holds

struct Volume {
    std::string name;
    uint32_t directoryStart = 0;  // in sectors
    uint32_t directorySectors = 0;
    uint64_t freeBytes = 0;
};

// The master directory block, if it is MFS's: its signature, a name, allocation blocks of
// whole sectors and a directory.
std::optional<Volume> masterBlock(ByteSource& disk) {
    uint8_t m[kMasterBlockLength];
    if (!disk.read(kMasterBlockAt, sizeof m, m) || be16(m) != kSignature) return std::nullopt;
    const uint32_t blockSize = be32(m + 20);
    const uint8_t nameLength = m[36];
    Volume volume;
    volume.directoryStart = be16(m + 14);
    volume.directorySectors = be16(m + 16);
    if (blockSize == 0 || blockSize % kSectorSize != 0 || volume.directorySectors == 0 || nameLength == 0 ||
        nameLength > 27)
        return std::nullopt;
    volume.freeBytes = uint64_t{be16(m + 34)} * blockSize;
    volume.name = macRomanToUtf8(m + 37, nameLength);
    return volume;
}

// Appends a directory sector's files; entries never cross into the next sector, and the first
// unused one ends the sector's. Empty when its entries check out.
std::string readDirectorySector(const std::vector<uint8_t>& sector, std::vector<ForeignEntry>& files) {
    size_t at = 0;
    while (at + kEntryHeadLength < kSectorSize && (sector[at] & kEntryUsed) != 0) {
        const size_t nameLength = sector[at + kEntryHeadLength];
        const size_t length = kEntryHeadLength + 1 + nameLength;
        if (at + length > kSectorSize) return "MFS directory entry runs past its sector";
        if (files.size() == kMostFiles) return "MFS directory holds more than 65536 files";
        ForeignEntry file;
        file.name = macRomanToUtf8(sector.data() + at + kEntryHeadLength + 1, nameLength);
        file.size = be32(sector.data() + at + 24);
        file.modified = macTime(be32(sector.data() + at + 46));
        files.push_back(std::move(file));
        at += (length + 1) & ~size_t{1};
    }
    return {};
}

}  // namespace

ForeignReading readMfsDisk(ByteSource& disk) {
    const std::optional<Volume> volume = masterBlock(disk);
    if (!volume) return {};
    BlockReader sectors(disk, kSectorSize);
    if (uint64_t{volume->directoryStart} + volume->directorySectors > sectors.blockCount())
        return damagedDisk("MFS directory runs past the disk");
    ForeignReading reading;
    std::vector<uint8_t> sector;
    for (uint32_t i = 0; i < volume->directorySectors; ++i) {
        if (!sectors.read(volume->directoryStart + i, sector)) return damagedDisk("MFS directory cannot be read");
        if (std::string fault = readDirectorySector(sector, reading.disk.root); !fault.empty())
            return damagedDisk(fault);
    }
    reading.verdict = ForeignVerdict::read;
    reading.disk.system = DiskSystem::mac;
    reading.disk.volumeName = volume->name;
    reading.disk.freeBytes = volume->freeBytes;
    return reading;
}
