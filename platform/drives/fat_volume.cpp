// SPDX-License-Identifier: MIT
#include "platform/drives/fat_volume.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/disk_images/boot_sector.h"
#include "platform/drives/atari_boot_sector.h"

namespace {

constexpr size_t kEntryBytes = 32;
constexpr size_t kLargestDirectoryBytes = 65536 * kEntryBytes;
constexpr uint8_t kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrVolume = 0x08, kAttrDirectory = 0x10;
constexpr uint8_t kAttrLongName = 0x0F;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) { return u16(p) | (static_cast<uint32_t>(u16(p + 2)) << 16); }

// The layout worked out from a geometry: byte offsets and the number of data clusters.
struct Layout {
    uint64_t fatStart = 0;
    uint64_t fatBytes = 0;
    uint64_t rootStart = 0;
    uint64_t rootBytes = 0;
    uint64_t dataStart = 0;
    uint64_t clusterBytes = 0;
    uint32_t clusterCount = 0;
    int fatBits = 0;
};

// The bytes of the FAT that hold entries 0 to the last cluster's.
uint64_t fatBytesUsed(const Layout& l) {
    const uint64_t last = uint64_t{l.clusterCount} + 1;
    return l.fatBits == 16 ? 2 * last + 2 : last + last / 2 + 2;
}

std::optional<Layout> layoutOf(const DiskGeometry& g, DriveFault& fault) {
    Layout l;
    const uint64_t bps = g.bytesPerSector;
    l.fatStart = g.reservedSectors * bps;
    l.fatBytes = g.sectorsPerFat * bps;
    l.rootStart = l.fatStart + g.fatCount * l.fatBytes;
    l.rootBytes = g.rootEntries * kEntryBytes;
    const uint64_t rootSectors = (l.rootBytes + bps - 1) / bps;
    const uint64_t dataSector = g.reservedSectors + uint64_t{g.fatCount} * g.sectorsPerFat + rootSectors;
    fault = DriveFault::generalFailure;
    if (dataSector >= g.totalSectors) return std::nullopt;
    l.dataStart = dataSector * bps;
    l.clusterBytes = g.sectorsPerCluster * bps;
    const uint64_t clusters = (g.totalSectors - dataSector) / g.sectorsPerCluster;
    if (clusters == 0) return std::nullopt;
    if (clusters >= 65525) {
        fault = DriveFault::invalidMedia;  // FAT32 or larger: not a disk DOS of this age reads
        return std::nullopt;
    }
    l.clusterCount = static_cast<uint32_t>(clusters);
    l.fatBits = clusters < 4085 ? 12 : 16;
    if (fatBytesUsed(l) > l.fatBytes) return std::nullopt;
    return l;
}

class Volume {
public:
    Volume(ByteSource& disk, const Layout& layout) : disk_(disk), layout_(layout) {}

    bool loadFat() {
        fat_.resize(fatBytesUsed(layout_));
        return disk_.read(layout_.fatStart, fat_.size(), fat_.data());
    }

    uint32_t fatEntry(uint32_t cluster) const {
        if (layout_.fatBits == 16) return u16(&fat_[size_t{cluster} * 2]);
        const uint16_t pair = u16(&fat_[cluster + cluster / 2]);
        return (cluster & 1) ? pair >> 4 : pair & 0x0FFF;
    }

    uint64_t freeBytes() const {
        uint64_t freeClusters = 0;
        for (uint32_t c = 2; c < layout_.clusterCount + 2; ++c) freeClusters += fatEntry(c) == 0;
        return freeClusters * layout_.clusterBytes;
    }

    bool readRoot(std::vector<uint8_t>& out) {
        out.resize(layout_.rootBytes);
        return disk_.read(layout_.rootStart, out.size(), out.data());
    }

    // A subdirectory's clusters in chain order; false for a broken, looping or unreadable chain.
    bool readChain(uint32_t first, std::vector<uint8_t>& out) {
        out.clear();
        std::vector<bool> seen(layout_.clusterCount + 2, false);
        const uint32_t endMark = layout_.fatBits == 16 ? 0xFFF8 : 0xFF8;
        for (uint32_t c = first;;) {
            if (c < 2 || c >= layout_.clusterCount + 2 || seen[c]) return false;
            // FAT allows a directory 65,536 entries; a longer chain is corrupt, and would
            // otherwise have a disk that claims more sectors than it has fill memory with zeros.
            if (out.size() + layout_.clusterBytes > kLargestDirectoryBytes) return false;
            seen[c] = true;
            const size_t at = out.size();
            out.resize(at + layout_.clusterBytes);
            if (!disk_.read(layout_.dataStart + (c - 2) * layout_.clusterBytes, layout_.clusterBytes, &out[at]))
                return false;
            c = fatEntry(c);
            if (c >= endMark) return true;
        }
    }

private:
    ByteSource& disk_;
    Layout layout_;
    std::vector<uint8_t> fat_;
};

bool isEnd(const uint8_t* e) { return e[0] == 0x00; }
bool isSkipped(const uint8_t* e) { return e[0] == 0xE5 || e[11] == kAttrLongName; }

// Bytes FAT forbids in a short name or a label would reach the printer and the screen as
// control codes (a form feed, an escape sequence), and a quote or a comma would mislead the
// program's reading of the DIR listing: a hostile disk shows "_" in their place. Lower-case
// letters, which DOS never writes but shows as they are, stay.
bool forbiddenInShortName(uint8_t byte) {
    return byte < 0x20 || byte == 0x7F ||
           std::string_view("\"*+,./:;<=>?[\\]|").find(static_cast<char>(byte)) != std::string_view::npos;
}

// The entries "." and ".." of a subdirectory are the only names with a dot.
bool isDotEntry(const std::string& name11) { return name11 == ".          " || name11 == "..         "; }

std::string entryName11(const uint8_t* e) {
    std::string name(reinterpret_cast<const char*>(e), 11);
    if (isDotEntry(name)) return name;
    for (char& c : name)
        if (forbiddenInShortName(static_cast<uint8_t>(c))) c = '_';
    if (e[0] == 0x05) name[0] = static_cast<char>(0xE5);  // 05h stands for a name that begins with E5h
    return name;
}

void readLabel(const std::vector<uint8_t>& root, DiskListing& listing) {
    for (size_t at = 0; at + kEntryBytes <= root.size(); at += kEntryBytes) {
        const uint8_t* e = &root[at];
        if (isEnd(e)) return;
        if (isSkipped(e) || !(e[11] & kAttrVolume)) continue;
        listing.hasLabel = true;
        listing.label = entryName11(e);
        return;
    }
}

void collectVisible(const std::vector<uint8_t>& dir, DiskListing& listing) {
    for (size_t at = 0; at + kEntryBytes <= dir.size(); at += kEntryBytes) {
        const uint8_t* e = &dir[at];
        if (isEnd(e)) return;
        if (isSkipped(e) || (e[11] & (kAttrVolume | kAttrHidden | kAttrSystem))) continue;
        const std::string name = entryName11(e);
        DirectoryEntry entry;
        entry.name = name.substr(0, 8);
        entry.extension = name.substr(8, 3);
        entry.directory = (e[11] & kAttrDirectory) != 0;
        entry.size = entry.directory ? 0 : u32(e + 28);
        entry.time = u16(e + 22);
        entry.date = u16(e + 24);
        listing.entries.push_back(std::move(entry));
    }
}

// The first cluster of the subdirectory named name11 in dir; nullopt when there is none.
std::optional<uint32_t> findSubdirectory(const std::vector<uint8_t>& dir, const std::string& name11) {
    for (size_t at = 0; at + kEntryBytes <= dir.size(); at += kEntryBytes) {
        const uint8_t* e = &dir[at];
        if (isEnd(e)) break;
        if (isSkipped(e) || (e[11] & kAttrVolume) || !(e[11] & kAttrDirectory)) continue;
        if (entryName11(e) == name11) return u16(e + 26);
    }
    return std::nullopt;
}

bool blankSector(const uint8_t* sector) {
    return std::all_of(sector, sector + 512, [](uint8_t b) { return b == 0; });
}

std::optional<DiskGeometry> readGeometry(ByteSource& disk, DriveFault& fault, DiskSystem& system) {
    uint8_t boot[512];
    fault = DriveFault::generalFailure;
    if (!disk.read(0, sizeof boot, boot)) return std::nullopt;
    // An Atari's BPB often passes for a PC's as well: its boot sector tells the two apart.
    if (auto g = atariStGeometry(boot, disk.size())) {
        system = DiskSystem::atariSt;
        return g;
    }
    if (auto g = geometryFromBpb(boot)) return g;
    uint8_t fatStart[3];
    if (disk.read(512, sizeof fatStart, fatStart)) {
        if (auto g = geometryFromMediaByte(fatStart)) return g;
    }
    // A disk of zeros has never been formatted; anything else is some other kind of disk.
    fault = blankSector(boot) ? DriveFault::generalFailure : DriveFault::invalidMedia;
    return std::nullopt;
}

}  // namespace

DriveReading readFatVolume(ByteSource& disk, const std::vector<std::string>& directoryPath) {
    DriveFault fault = DriveFault::none;
    DiskSystem system = DiskSystem::pc;
    const auto geometry = readGeometry(disk, fault, system);
    if (!geometry) return driveFault(fault);
    const auto layout = layoutOf(*geometry, fault);
    if (!layout) return driveFault(fault);
    // Some imaging tools leave out the unused sectors at the end of a disk; those read as
    // empty, as mtools reads them. A disk cut before its data area has lost what DOS needs.
    if (disk.size() < layout->dataStart) return driveFault(DriveFault::generalFailure);
    ZeroPaddedSource padded(disk, uint64_t{geometry->totalSectors} * geometry->bytesPerSector);

    Volume volume(padded, *layout);
    std::vector<uint8_t> dir;
    if (!volume.loadFat() || !volume.readRoot(dir)) return driveFault(DriveFault::generalFailure);

    DriveReading reading;
    reading.listing.system = system;
    reading.listing.hasSerial = geometry->hasSerial;
    reading.listing.serial = geometry->serial;
    readLabel(dir, reading.listing);
    for (const std::string& name11 : directoryPath) {
        const auto cluster = findSubdirectory(dir, name11);
        if (!cluster) return driveFault(DriveFault::pathNotFound);
        if (*cluster == 0) {  // ".." of a first-level directory is the root
            if (!volume.readRoot(dir)) return driveFault(DriveFault::generalFailure);
        } else if (!volume.readChain(*cluster, dir)) {
            return driveFault(DriveFault::generalFailure);
        }
    }
    collectVisible(dir, reading.listing);
    reading.listing.freeBytes = volume.freeBytes();
    return reading;
}
