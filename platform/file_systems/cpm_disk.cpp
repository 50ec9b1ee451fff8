// SPDX-License-Identifier: MIT
#include "platform/file_systems/cpm_disk.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/file_systems/block_reader.h"

namespace {

constexpr uint32_t kEntryBytes = 32;
constexpr uint32_t kRecordBytes = 128;
constexpr uint32_t kRecordsPerExtent = 128;  // a logical extent is 16K
constexpr uint32_t kExtentsPerS2 = 32;       // EX counts 0-31, S2 the 32s above
constexpr uint8_t kHighestS2 = 63;
constexpr uint8_t kHighestUser = 15;
constexpr uint8_t kUnused = 0xE5;
constexpr uint8_t kLabel = 0x20;       // CP/M 3 directory label
constexpr uint8_t kTimestamps = 0x21;  // CP/M 3 date stamps of the three entries before

// A disk parameter set as the machine's BIOS gives it.
struct Geometry {
    uint32_t sectorBytes, sectorsPerTrack, tracks, reservedTracks, skew, blockBytes, directoryEntries;

    uint64_t diskBytes() const { return uint64_t{sectorBytes} * sectorsPerTrack * tracks; }
    uint32_t blockCount() const { return (tracks - reservedTracks) * sectorsPerTrack * sectorBytes / blockBytes; }
    uint32_t directoryBlocks() const { return (directoryEntries * kEntryBytes + blockBytes - 1) / blockBytes; }
    // Past 256 blocks an extent holds eight 16-bit block numbers instead of sixteen bytes.
    bool wideBlockNumbers() const { return blockCount() > 256; }
};

// The three 3-inch formats share one size and differ in the tracks kept for the system, so
// each is tried; their directories lie on different tracks.
constexpr Geometry kGeometries[] = {
    {512, 9, 40, 0, 1, 1024, 64},   // Amstrad CPC data format
    {512, 9, 40, 2, 1, 1024, 64},   // Amstrad CPC system format
    {512, 9, 40, 1, 1, 1024, 64},   // Spectrum +3 (and PCW single-sided)
    {128, 26, 77, 2, 6, 1024, 64},  // 8-inch IBM 3740 single-sided single-density
};

// The physical sector of a track that holds each logical sector: every skew-th, moving on
// to the next free one when that is taken.
std::vector<uint32_t> skewTable(const Geometry& g) {
    std::vector<uint32_t> table;
    std::vector<bool> taken(g.sectorsPerTrack, false);
    uint32_t next = 0;
    for (uint32_t logical = 0; logical < g.sectorsPerTrack; ++logical) {
        while (taken[next]) next = (next + 1) % g.sectorsPerTrack;
        table.push_back(next);
        taken[next] = true;
        next = (next + g.skew) % g.sectorsPerTrack;
    }
    return table;
}

bool readDirectory(ByteSource& disk, const Geometry& g, std::vector<uint8_t>& out) {
    const std::vector<uint32_t> skew = skewTable(g);
    const uint32_t sectors = g.directoryEntries * kEntryBytes / g.sectorBytes;
    out.resize(size_t{sectors} * g.sectorBytes);
    for (uint32_t logical = 0; logical < sectors; ++logical) {
        const uint64_t track = g.reservedTracks + logical / g.sectorsPerTrack;
        const uint64_t sector = track * g.sectorsPerTrack + skew[logical % g.sectorsPerTrack];
        if (!disk.read(sector * g.sectorBytes, g.sectorBytes, out.data() + size_t{logical} * g.sectorBytes))
            return false;
    }
    return true;
}

// Name and type, attribute bits aside: printable, and a name that does not start blank.
bool nameChecksOut(const uint8_t* entry) {
    for (int i = 1; i < 12; ++i) {
        const uint8_t c = entry[i] & 0x7F;
        if (c < 0x20 || c == 0x7F) return false;
    }
    return (entry[1] & 0x7F) != ' ';
}

enum class EntryKind { unused, file, notCpm };

EntryKind kindOf(const uint8_t* entry, uint32_t index) {
    const uint8_t user = entry[0];
    if (user == kUnused) return EntryKind::unused;
    // Date stamps take every fourth entry; a label names the disk. Neither is listed.
    if (user == kTimestamps) return index % 4 == 3 ? EntryKind::unused : EntryKind::notCpm;
    if (user == kLabel) return nameChecksOut(entry) ? EntryKind::unused : EntryKind::notCpm;
    if (user > kHighestUser || !nameChecksOut(entry)) return EntryKind::notCpm;
    const uint8_t extent = entry[12], extentHigh = entry[14], records = entry[15];
    if (extent >= kExtentsPerS2 || extentHigh > kHighestS2 || records > kRecordsPerExtent) return EntryKind::notCpm;
    return EntryKind::file;
}

// The file extents of a directory that checks out; nullopt when an entry is no CP/M entry.
std::optional<std::vector<uint32_t>> fileEntries(const std::vector<uint8_t>& directory) {
    std::vector<uint32_t> files;
    for (uint32_t i = 0; i < directory.size() / kEntryBytes; ++i) {
        const EntryKind kind = kindOf(directory.data() + size_t{i} * kEntryBytes, i);
        if (kind == EntryKind::notCpm) return std::nullopt;
        if (kind == EntryKind::file) files.push_back(i);
    }
    return files;
}

struct Layout {
    const Geometry* geometry = nullptr;
    std::vector<uint8_t> directory;
    std::vector<uint32_t> files;  // the entries that are file extents
};

// Of the formats of the disk's size whose directory checks out, the one with the most files:
// an unused directory (all 0xE5, as formatted) checks out on any track of a fresh disk.
std::optional<Layout> likeliestLayout(ByteSource& disk) {
    std::optional<Layout> best;
    for (const Geometry& g : kGeometries) {
        if (disk.size() != g.diskBytes()) continue;
        Layout layout{&g, {}, {}};
        if (!readDirectory(disk, g, layout.directory)) continue;
        std::optional<std::vector<uint32_t>> files = fileEntries(layout.directory);
        if (!files) continue;
        layout.files = std::move(*files);
        if (!best || layout.files.size() > best->files.size()) best = std::move(layout);
    }
    return best;
}

constexpr int kFreeBlock = -1, kDirectoryBlock = -2;

// Marks the blocks the extent at index holds; why the disk is damaged, or empty.
std::string claimBlocks(const uint8_t* entry, uint32_t index, const Geometry& g, std::vector<int>& owners) {
    const bool wide = g.wideBlockNumbers();
    const std::string who = "CP/M directory entry " + std::to_string(index);
    for (uint32_t p = 0; p < (wide ? 8u : 16u); ++p) {
        const uint32_t block = wide ? le16(entry + 16 + 2 * p) : entry[16 + p];
        if (block == 0) continue;  // block 0 is the directory's, so 0 is no block
        if (block >= owners.size()) return who + " points past the disk";
        if (owners[block] == kDirectoryBlock) return who + " points into the directory";
        if (owners[block] != kFreeBlock) return who + " holds block " + std::to_string(block) + " already in use";
        owners[block] = static_cast<int>(index);
    }
    return {};
}

std::string trimmedField(const uint8_t* bytes, size_t length) {
    std::string field;
    for (size_t i = 0; i < length; ++i) field += static_cast<char>(bytes[i] & 0x7F);
    while (!field.empty() && field.back() == ' ') field.pop_back();
    return field;
}

std::string fileNameOf(const uint8_t* entry) {
    const std::string name = trimmedField(entry + 1, 8), type = trimmedField(entry + 9, 3);
    return type.empty() ? name : name + "." + type;
}

struct CpmFile {
    uint8_t user;
    std::string name;
    uint64_t records;
};

// A file's records run to its last extent's count: EX and S2 number the 16K logical extents,
// and an entry holding several (the extent mask) carries the number of its last, so the
// formula holds for any block size.
void addExtent(std::vector<CpmFile>& files, const uint8_t* entry) {
    const uint64_t extent = uint64_t{entry[14]} * kExtentsPerS2 + entry[12];
    const uint64_t records = extent * kRecordsPerExtent + entry[15];
    const std::string name = fileNameOf(entry);
    for (CpmFile& file : files) {
        if (file.user != entry[0] || file.name != name) continue;
        if (records > file.records) file.records = records;
        return;
    }
    files.push_back(CpmFile{entry[0], name, records});
}

ForeignReading readLayout(const Layout& layout) {
    const Geometry& g = *layout.geometry;
    std::vector<int> owners(g.blockCount(), kFreeBlock);
    for (uint32_t b = 0; b < g.directoryBlocks() && b < owners.size(); ++b) owners[b] = kDirectoryBlock;
    std::vector<CpmFile> files;
    for (const uint32_t index : layout.files) {
        const uint8_t* entry = layout.directory.data() + size_t{index} * kEntryBytes;
        if (std::string fault = claimBlocks(entry, index, g, owners); !fault.empty()) return damagedDisk(fault);
        addExtent(files, entry);
    }
    ForeignReading reading;
    reading.verdict = ForeignVerdict::read;
    reading.disk.system = DiskSystem::cpm;
    for (const CpmFile& file : files) {
        ForeignEntry entry;
        entry.name = file.name;
        entry.size = file.records * kRecordBytes;
        reading.disk.root.push_back(std::move(entry));
    }
    for (const int owner : owners)
        if (owner == kFreeBlock) reading.disk.freeBytes += g.blockBytes;
    return reading;
}

}  // namespace

ForeignReading readCpmDisk(ByteSource& disk) {
    const std::optional<Layout> layout = likeliestLayout(disk);
    if (!layout) return {};
    return readLayout(*layout);
}
