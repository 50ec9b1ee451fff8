// SPDX-License-Identifier: MIT
#include "platform/file_systems/dfs_disk.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_systems/block_reader.h"

namespace {

constexpr uint32_t kSectorBytes = 256;
constexpr uint32_t kSectorsPerTrack = 10;
constexpr uint32_t kCatalogueSectors = 2;
constexpr uint32_t kLargestSide = 80 * kSectorsPerTrack;
constexpr uint32_t kMostFiles = 31;
constexpr uint32_t kEntryBytes = 8;
constexpr uint64_t kLargestImage = 2ull * kLargestSide * kSectorBytes;
// A double-sided image keeps side 2's track 0 after side 0's.
constexpr uint64_t kSecondSideCatalogue = kSectorsPerTrack * kSectorBytes;

using Catalogue = std::array<uint8_t, kCatalogueSectors * kSectorBytes>;

struct DfsFile {
    std::string name;
    uint32_t length = 0, start = 0;
    uint32_t sectors() const { return (length + kSectorBytes - 1) / kSectorBytes; }
};

struct Side {
    std::string title;
    uint32_t sectors = 0;
    std::vector<DfsFile> files;
};

bool printable(uint8_t c) { return c >= 0x20 && c < 0x7F; }

// Twelve characters, eight in the first sector and four in the second, ended by a NUL or
// padded with spaces.
std::optional<std::string> titleOf(const Catalogue& c) {
    std::string title;
    bool ended = false;
    for (const size_t at : {0, 1, 2, 3, 4, 5, 6, 7, 256, 257, 258, 259}) {
        if (c[at] == 0) ended = true;
        if (c[at] != 0 && !printable(c[at])) return std::nullopt;
        if (!ended) title += static_cast<char>(c[at]);
    }
    while (!title.empty() && title.back() == ' ') title.pop_back();
    return title;
}

// The seven characters of the name and the directory letter, whose top bit locks the file.
// A file of the default directory $ is named as DFS lets one name it, without its directory.
std::optional<std::string> fileNameOf(const uint8_t* entry) {
    const char directory = static_cast<char>(entry[7] & 0x7F);
    if (!printable(entry[0]) || entry[0] == ' ' || directory == ' ' || !printable(directory)) return std::nullopt;
    std::string name;
    for (int i = 0; i < 7; ++i) {
        if (!printable(entry[i])) return std::nullopt;
        name += static_cast<char>(entry[i]);
    }
    while (name.back() == ' ') name.pop_back();
    return directory == '$' ? name : std::string(1, directory) + "." + name;
}

// Length and start sector keep their top bits together in the entry's seventh byte.
std::optional<DfsFile> fileOf(const Catalogue& c, uint32_t index, uint32_t diskSectors) {
    const uint8_t* names = c.data() + kEntryBytes * (index + 1);
    const uint8_t* places = c.data() + kSectorBytes + kEntryBytes * (index + 1);
    std::optional<std::string> name = fileNameOf(names);
    if (!name) return std::nullopt;
    DfsFile file{std::move(*name), 0, 0};
    file.length = le16(places + 4) | uint32_t{(places[6] >> 4) & 3u} << 16;
    file.start = places[7] | uint32_t{places[6] & 3u} << 8;
    if (file.start < kCatalogueSectors || file.start >= diskSectors) return std::nullopt;
    return file;
}

// The side's catalogue when it checks out: a count of whole entries, a sector count of
// whole tracks that fits a side, printable names whose files start past the catalogue.
std::optional<Side> sideOf(const Catalogue& c) {
    const uint8_t* info = c.data() + kSectorBytes;
    const uint8_t countBytes = info[5], bootAndSectors = info[6];
    if (countBytes % kEntryBytes != 0 || countBytes > kMostFiles * kEntryBytes) return std::nullopt;
    if ((bootAndSectors & 0xCC) != 0) return std::nullopt;  // only the boot option and sector count's top bits
    Side side;
    side.sectors = info[7] | uint32_t{bootAndSectors & 3u} << 8;
    if (side.sectors < kCatalogueSectors || side.sectors > kLargestSide || side.sectors % kSectorsPerTrack != 0)
        return std::nullopt;
    std::optional<std::string> title = titleOf(c);
    if (!title) return std::nullopt;
    side.title = std::move(*title);
    for (uint32_t i = 0; i < countBytes / kEntryBytes; ++i) {
        std::optional<DfsFile> file = fileOf(c, i, side.sectors);
        if (!file) return std::nullopt;
        side.files.push_back(std::move(*file));
    }
    return side;
}

std::optional<Side> sideAt(ByteSource& disk, uint64_t offset) {
    Catalogue c;
    if (!disk.read(offset, c.size(), c.data())) return std::nullopt;
    return sideOf(c);
}

// Why the side is damaged, or empty.
std::string faultOf(const Side& side) {
    for (const DfsFile& file : side.files)
        if (uint64_t{file.start} + file.sectors() > side.sectors)
            return "DFS file " + file.name + " runs past the disk";
    return {};
}

uint64_t freeBytesOf(const Side& side) {
    std::vector<bool> used(side.sectors, false);
    for (uint32_t s = 0; s < kCatalogueSectors; ++s) used[s] = true;
    for (const DfsFile& file : side.files)
        for (uint32_t s = file.start; s < file.start + file.sectors() && s < side.sectors; ++s) used[s] = true;
    uint64_t free = 0;
    for (const bool taken : used)
        if (!taken) free += kSectorBytes;
    return free;
}

std::vector<ForeignEntry> entriesOf(const Side& side) {
    std::vector<ForeignEntry> entries;
    for (const DfsFile& file : side.files) {
        ForeignEntry entry;
        entry.name = file.name;
        entry.size = file.length;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// DFS calls the second side drive 2, with a catalogue of its own: its files go in a folder
// so that the two sides' names stay apart, under a name DOS can give as it is.
ForeignEntry secondSideFolder(const Side& side) {
    ForeignEntry folder;
    folder.name = "SIDE2";
    folder.folder = true;
    folder.children = entriesOf(side);
    return folder;
}

}  // namespace

ForeignReading readDfsDisk(ByteSource& disk) {
    const uint64_t size = disk.size();
    if (size < kCatalogueSectors * kSectorBytes || size % kSectorBytes != 0 || size > kLargestImage) return {};
    const std::optional<Side> first = sideAt(disk, 0);
    if (!first) return {};
    // An image larger than its first side holds a second, when that side's catalogue checks out;
    // a single-sided image may stop short of its sector count, cut after its last file.
    std::optional<Side> second;
    if (size > uint64_t{first->sectors} * kSectorBytes) second = sideAt(disk, kSecondSideCatalogue);
    if (std::string fault = faultOf(*first); !fault.empty()) return damagedDisk(fault);
    if (second)
        if (std::string fault = faultOf(*second); !fault.empty()) return damagedDisk(fault);
    ForeignReading reading;
    reading.verdict = ForeignVerdict::read;
    reading.disk.system = DiskSystem::bbc;
    reading.disk.volumeName = first->title;
    reading.disk.root = entriesOf(*first);
    reading.disk.freeBytes = freeBytesOf(*first);
    if (second) {
        reading.disk.root.push_back(secondSideFolder(*second));
        reading.disk.freeBytes += freeBytesOf(*second);
    }
    return reading;
}
