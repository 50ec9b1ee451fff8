// SPDX-License-Identifier: MIT
#include "platform/file_systems/apple_dos33_disk.h"

#include <bit>
#include <string>
#include <vector>

#include "platform/file_systems/apple2_sector_order.h"
#include "platform/file_systems/block_reader.h"

namespace {

constexpr int kTracks = 35;
constexpr int kSectorsPerTrack = 16;
constexpr size_t kSectorBytes = 256;
constexpr int kVtocTrack = 17;
constexpr size_t kFirstEntry = 0x0B;
constexpr size_t kEntryBytes = 35;
constexpr size_t kEntriesPerSector = 7;
constexpr size_t kNameBytes = 30;
constexpr uint8_t kNeverUsed = 0x00;
constexpr uint8_t kDeleted = 0xFF;

// The VTOC's own account of the disk's shape is what marks a DOS 3.3 disk.
bool vtocChecksOut(const std::vector<uint8_t>& vtoc) {
    return vtoc[0x01] != 0 && vtoc[0x03] == 3 && vtoc[0x34] == kTracks && vtoc[0x35] == kSectorsPerTrack &&
           le16(&vtoc[0x36]) == kSectorBytes;
}

// Each track's free sectors are one bit each in the first two of its four bytes.
uint64_t freeSectors(const std::vector<uint8_t>& vtoc) {
    uint64_t free = 0;
    for (size_t track = 0; track < kTracks; ++track)
        free += std::popcount(vtoc[0x38 + 4 * track]) + std::popcount(vtoc[0x39 + 4 * track]);
    return free;
}

// High-bit ASCII, blank-padded; control characters show as nothing in a catalog.
std::string fileName(const uint8_t* raw) {
    std::string name;
    for (size_t i = 0; i < kNameBytes; ++i) {
        const char c = static_cast<char>(raw[i] & 0x7F);
        if (c >= 0x20 && c != 0x7F) name += c;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

struct CatalogWalk {
    std::vector<ForeignEntry> files;
    std::string damage;  // empty when the chain ended where it should
    size_t sectors = 0;  // catalog sectors read before the chain ended or broke
};

void addEntries(const std::vector<uint8_t>& sector, std::vector<ForeignEntry>& out) {
    for (size_t i = 0; i < kEntriesPerSector; ++i) {
        const uint8_t* entry = &sector[kFirstEntry + i * kEntryBytes];
        if (entry[0] == kNeverUsed || entry[0] == kDeleted) continue;
        ForeignEntry file;
        file.name = fileName(entry + 3);
        file.size = uint64_t{le16(entry + 0x21)} * kSectorBytes;
        out.push_back(std::move(file));
    }
}

std::string sectorName(int track, int sector) {
    return "DOS 3.3 catalog track " + std::to_string(track) + " sector " + std::to_string(sector);
}

// Follows the catalog from the VTOC's link, each sector at most once.
CatalogWalk readCatalog(ByteSource& disk, const std::vector<uint8_t>& vtoc) {
    BlockReader sectors(disk, kSectorBytes);
    CatalogWalk walk;
    std::vector<bool> seen(kTracks * kSectorsPerTrack);
    std::vector<uint8_t> sector;
    int track = vtoc[0x01], number = vtoc[0x02];
    while (track != 0) {
        if (track >= kTracks || number >= kSectorsPerTrack) {
            walk.damage = sectorName(track, number) + " is outside the disk";
            break;
        }
        const size_t at = static_cast<size_t>(track) * kSectorsPerTrack + number;
        if (seen[at]) {
            walk.damage = "DOS 3.3 catalog chain loops";
            break;
        }
        seen[at] = true;
        if (!sectors.read(at, sector)) {
            walk.damage = sectorName(track, number) + " cannot be read";
            break;
        }
        ++walk.sectors;
        addEntries(sector, walk.files);
        track = sector[0x01];
        number = sector[0x02];
    }
    return walk;
}

// The VTOC and the catalog's first sector lie where both orders put them; read in the wrong
// order, the chain skips from its first sector to its last, so the longer walk is the
// disk's own, and a tie goes to DOS order.
bool otherOrderWins(const CatalogWalk& dosOrder, const CatalogWalk& otherOrder) {
    if (otherOrder.sectors != dosOrder.sectors) return otherOrder.sectors > dosOrder.sectors;
    return otherOrder.files.size() > dosOrder.files.size();
}

ForeignReading readingOf(CatalogWalk walk, const std::vector<uint8_t>& vtoc) {
    if (!walk.damage.empty()) return damagedDisk(std::move(walk.damage));
    ForeignReading reading;
    reading.verdict = ForeignVerdict::read;
    reading.disk.system = DiskSystem::apple2;
    reading.disk.root = std::move(walk.files);
    reading.disk.freeBytes = freeSectors(vtoc) * kSectorBytes;
    return reading;
}

}  // namespace

ForeignReading readAppleDos33Disk(ByteSource& disk) {
    if (disk.size() != kApple2FloppyBytes) return {};
    std::vector<uint8_t> vtoc(kSectorBytes);
    if (!disk.read(kVtocTrack * kSectorsPerTrack * kSectorBytes, kSectorBytes, vtoc.data()) || !vtocChecksOut(vtoc))
        return {};
    OtherSectorOrder prodosOrder(disk);
    CatalogWalk dosOrder = readCatalog(disk, vtoc);
    CatalogWalk otherOrder = readCatalog(prodosOrder, vtoc);
    return readingOf(otherOrderWins(dosOrder, otherOrder) ? std::move(otherOrder) : std::move(dosOrder), vtoc);
}
