// SPDX-License-Identifier: MIT
#include "platform/file_systems/hfs_disk.h"

#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/file_systems/block_reader.h"
#include "platform/file_systems/mac_fields.h"

namespace {

constexpr uint64_t kMasterBlockAt = 1024;
constexpr size_t kMasterBlockLength = 162;
constexpr uint16_t kSignature = 0x4244;  // "BD"
constexpr size_t kNodeSize = 512;
constexpr size_t kNodeHeadLength = 14;
constexpr uint8_t kLeafNode = 0xFF, kHeaderNode = 1;
constexpr uint8_t kFolderRecord = 1, kFileRecord = 2, kFolderThread = 3, kFileThread = 4;
constexpr size_t kFolderRecordLength = 70, kFileRecordLength = 102;
constexpr uint32_t kRootParent = 1, kRootFolder = 2;
constexpr int kDeepestFolder = 64;
// Far past any floppy's, and enough for a hard disk's: a bound on what a reader walks and holds.
constexpr uint32_t kLargestCatalog = 32u << 20;
constexpr size_t kMostRecords = 65536;

struct Extent {
    uint32_t start = 0, count = 0;  // in allocation blocks
};

struct Volume {
    std::string name;
    uint64_t firstBlockAt = 0;  // where allocation block 0 starts on the disk
    uint32_t blockSize = 0;
    uint32_t blockCount = 0;
    uint64_t freeBytes = 0;
    uint32_t catalogBytes = 0;
    std::array<Extent, 3> catalog{};
};

// The master directory block, if it is HFS's: its signature, a name, and allocation blocks
// of whole sectors.
std::optional<Volume> masterBlock(ByteSource& disk) {
    uint8_t m[kMasterBlockLength];
    if (!disk.read(kMasterBlockAt, sizeof m, m) || be16(m) != kSignature) return std::nullopt;
    Volume volume;
    volume.blockCount = be16(m + 0x12);
    volume.blockSize = be32(m + 0x14);
    const uint8_t nameLength = m[0x24];
    if (volume.blockCount == 0 || volume.blockSize == 0 || volume.blockSize % 512 != 0 || nameLength == 0 ||
        nameLength > 27)
        return std::nullopt;
    volume.firstBlockAt = uint64_t{be16(m + 0x1C)} * 512;
    volume.freeBytes = uint64_t{be16(m + 0x22)} * volume.blockSize;
    volume.name = macRomanToUtf8(m + 0x25, nameLength);
    volume.catalogBytes = be32(m + 0x92);
    for (size_t i = 0; i < volume.catalog.size(); ++i)
        volume.catalog[i] = {be16(m + 0x96 + 4 * i), be16(m + 0x98 + 4 * i)};
    return volume;
}

// Empty when the volume fits the disk and its catalog lies within it, whole in the extents
// the master directory block holds.
std::string volumeFault(const Volume& volume, uint64_t diskSize) {
    if (volume.catalogBytes > kLargestCatalog) return "HFS catalog is larger than 32 MiB";
    if (volume.firstBlockAt + uint64_t{volume.blockCount} * volume.blockSize > diskSize)
        return "HFS volume is larger than the disk";
    uint64_t covered = 0;
    for (const Extent& extent : volume.catalog) {
        if (extent.start + extent.count > volume.blockCount) return "HFS catalog extent lies outside the volume";
        covered += uint64_t{extent.count} * volume.blockSize;
    }
    if (covered < volume.catalogBytes) return "HFS catalog needs the extents overflow file";
    return {};
}

// The catalog's nodes by number, through its extents; allocation blocks are whole sectors,
// so no node straddles two extents.
class CatalogNodes {
public:
    CatalogNodes(ByteSource& disk, const Volume& volume) : disk_(disk), volume_(volume) {}
    uint32_t count() const { return static_cast<uint32_t>(volume_.catalogBytes / kNodeSize); }
    bool read(uint32_t node, std::vector<uint8_t>& out) {
        if (node >= count()) return false;
        uint64_t offset = uint64_t{node} * kNodeSize;
        for (const Extent& extent : volume_.catalog) {
            const uint64_t length = uint64_t{extent.count} * volume_.blockSize;
            if (offset < length) {
                out.resize(kNodeSize);
                const uint64_t at = volume_.firstBlockAt + uint64_t{extent.start} * volume_.blockSize + offset;
                return disk_.read(at, kNodeSize, out.data());
            }
            offset -= length;
        }
        return false;
    }

private:
    ByteSource& disk_;
    const Volume& volume_;
};

std::string nodeFault(uint32_t node, const char* what) {
    return "HFS catalog node " + std::to_string(node) + " " + what;
}

struct CatalogRecord {
    uint32_t parent = 0;
    uint32_t folderId = 0;  // a folder's own number; 0 for a file
    ForeignEntry entry;
};

// Where each record of a node starts and ends, from the offsets at the node's end; false when
// they are out of order or reach into the offsets themselves.
bool recordSpans(const std::vector<uint8_t>& node, std::vector<std::pair<size_t, size_t>>& spans) {
    const size_t records = be16(node.data() + 10);
    if (kNodeHeadLength + 2 * (records + 1) > kNodeSize) return false;
    const size_t recordsEnd = kNodeSize - 2 * (records + 1);
    const auto offset = [&](size_t i) { return size_t{be16(node.data() + kNodeSize - 2 * (i + 1))}; };
    spans.clear();
    for (size_t i = 0; i < records; ++i) {
        const size_t start = offset(i), end = offset(i + 1);
        if (start < kNodeHeadLength || start > end || end > recordsEnd) return false;
        spans.emplace_back(start, end);
    }
    return true;
}

// A leaf record: a folder or a file, nothing for a thread; false for one that does not fit
// its place or is of no kind the catalog has.
bool leafRecord(const uint8_t* record, size_t length, std::optional<CatalogRecord>& out) {
    out.reset();
    if (length < 8) return false;
    const size_t keyLength = record[0], nameLength = record[6];
    const size_t data = (1 + keyLength + 1) & ~size_t{1};
    if (keyLength < 6 + nameLength || nameLength > 31 || data + 2 > length) return false;
    const uint8_t* fields = record + data;
    const uint8_t type = fields[0];
    if (type == kFolderThread || type == kFileThread) return true;
    const bool folder = type == kFolderRecord;
    if ((!folder && type != kFileRecord) || data + (folder ? kFolderRecordLength : kFileRecordLength) > length)
        return false;
    CatalogRecord& found = out.emplace();
    found.parent = be32(record + 2);
    found.entry.name = macRomanToUtf8(record + 7, nameLength);
    found.entry.folder = folder;
    if (folder) {
        found.folderId = be32(fields + 6);
        found.entry.modified = macTime(be32(fields + 14));
    } else {
        found.entry.size = be32(fields + 26);
        found.entry.modified = macTime(be32(fields + 48));
    }
    return true;
}

// Appends a leaf node's folders and files; empty when the node checks out.
std::string readLeaf(uint32_t number, const std::vector<uint8_t>& node, std::vector<CatalogRecord>& records) {
    if (node[8] != kLeafNode) return nodeFault(number, "is not a leaf node");
    std::vector<std::pair<size_t, size_t>> spans;
    if (!recordSpans(node, spans)) return nodeFault(number, "has its records out of place");
    for (const auto& [start, end] : spans) {
        std::optional<CatalogRecord> record;
        if (!leafRecord(node.data() + start, end - start, record)) return nodeFault(number, "holds a malformed record");
        if (!record) continue;
        if (records.size() == kMostRecords) return "HFS catalog holds more than 65536 files and folders";
        records.push_back(std::move(*record));
    }
    return {};
}

// Every folder and file in the catalog's order, along the leaf nodes' forward links from the
// first leaf the header node names; empty when the chain checks out.
std::string readCatalog(CatalogNodes& nodes, std::vector<CatalogRecord>& records) {
    std::vector<uint8_t> node;
    if (!nodes.read(0, node)) return nodeFault(0, "is outside the catalog");
    if (node[8] != kHeaderNode) return nodeFault(0, "is not the header node");
    if (be16(node.data() + 32) != kNodeSize) return "HFS catalog nodes are not 512 bytes";
    std::vector<bool> visited(nodes.count());
    for (uint32_t number = be32(node.data() + 24); number != 0; number = be32(node.data())) {
        if (!nodes.read(number, node)) return nodeFault(number, "is outside the catalog");
        if (visited[number]) return "HFS catalog leaf chain loops";
        visited[number] = true;
        if (std::string fault = readLeaf(number, node, records); !fault.empty()) return fault;
    }
    return {};
}

// The tree under the root folder from the parent number each record holds.
class CatalogTree {
public:
    explicit CatalogTree(std::vector<CatalogRecord>& records) : records_(records) {
        for (size_t i = 0; i < records.size(); ++i) children_[records[i].parent].push_back(i);
    }
    // Empty when the root folder is there and the folders nest as a tree.
    std::string fill(std::vector<ForeignEntry>& root) {
        bool rootFound = false;
        for (const CatalogRecord& record : records_)
            rootFound |= record.entry.folder && record.folderId == kRootFolder && record.parent == kRootParent;
        if (!rootFound) return "HFS catalog has no root folder";
        return fillFolder(kRootFolder, 0, root);
    }

private:
    std::string fillFolder(uint32_t folder, int depth, std::vector<ForeignEntry>& into) {
        if (depth > kDeepestFolder) return "HFS folders nest too deep";
        if (!filled_.insert(folder).second) return "HFS catalog reaches folder " + std::to_string(folder) + " twice";
        const auto found = children_.find(folder);
        if (found == children_.end()) return {};
        for (const size_t i : found->second) {
            CatalogRecord& record = records_[i];
            if (record.entry.folder) {
                std::string fault = fillFolder(record.folderId, depth + 1, record.entry.children);
                if (!fault.empty()) return fault;
            }
            into.push_back(std::move(record.entry));
        }
        return {};
    }

    std::vector<CatalogRecord>& records_;
    std::unordered_map<uint32_t, std::vector<size_t>> children_;
    std::unordered_set<uint32_t> filled_;
};

}  // namespace

ForeignReading readHfsDisk(ByteSource& disk) {
    const std::optional<Volume> volume = masterBlock(disk);
    if (!volume) return {};
    if (std::string fault = volumeFault(*volume, disk.size()); !fault.empty()) return damagedDisk(fault);
    CatalogNodes nodes(disk, *volume);
    std::vector<CatalogRecord> records;
    if (std::string fault = readCatalog(nodes, records); !fault.empty()) return damagedDisk(fault);
    ForeignReading reading;
    if (std::string fault = CatalogTree(records).fill(reading.disk.root); !fault.empty()) return damagedDisk(fault);
    reading.verdict = ForeignVerdict::read;
    reading.disk.system = DiskSystem::mac;
    reading.disk.volumeName = volume->name;
    reading.disk.freeBytes = volume->freeBytes;
    return reading;
}
