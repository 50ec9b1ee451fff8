// SPDX-License-Identifier: MIT
#include "platform/file_systems/amiga_disk.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437/cp437_unicode.h"
#include "platform/file_systems/block_reader.h"

namespace {

constexpr size_t kBlockSize = 512;
constexpr uint32_t kDoubleDensityBlocks = 1760;
constexpr uint32_t kHighDensityBlocks = 3520;
constexpr uint32_t kFirstMappedBlock = 2;  // the two boot blocks are in no bitmap
constexpr size_t kHashSlots = 72;
constexpr size_t kPointersPerBlock = 72;  // data blocks a file header or an extension block lists
constexpr uint32_t kBlocksPerBitmapPage = 127 * 32;
constexpr uint32_t kOfsDataBytes = 488, kFfsDataBytes = 512;

// Where a header block (the root, a folder's or a file's) keeps its fields.
constexpr size_t kTypeAt = 0, kOwnBlockAt = 4, kHashTableAt = 24;
constexpr size_t kBitmapFlagAt = 312, kBitmapPagesAt = 316, kByteSizeAt = 324;
constexpr size_t kDateAt = 420, kNameLengthAt = 432, kNameAt = 433;
constexpr size_t kHashChainAt = 496, kSecondaryTypeAt = 508;
constexpr size_t kBootRootAt = 8;

constexpr uint32_t kHeaderType = 2;
constexpr uint32_t kRootType = 1, kFolderType = 2, kFileType = static_cast<uint32_t>(-3);
constexpr uint32_t kSoftLinkType = 3, kFolderLinkType = 4, kFileLinkType = static_cast<uint32_t>(-4);
constexpr uint32_t kBitmapValid = 0xffffffff;

constexpr size_t kLongestName = 30;
constexpr int kDeepestFolder = 32;

std::string blockReason(const char* before, uint32_t block, const char* after) {
    return std::string("Amiga ") + before + std::to_string(block) + after;
}

// A header or bitmap block's longs, its checksum among them, add up to zero.
bool sumsToZero(const std::vector<uint8_t>& block) {
    uint32_t sum = 0;
    for (size_t at = 0; at + 4 <= block.size(); at += 4) sum += be32(&block[at]);
    return sum == 0;
}

// Days since 1978-01-01, minutes since midnight, ticks of 1/50 s into the minute; a stamp
// whose minutes or ticks cannot be is no date.
ForeignTime amigaTime(const uint8_t* stamp) {
    const uint32_t minutes = be32(stamp + 4), ticks = be32(stamp + 8);
    if (minutes >= 24 * 60 || ticks >= 60 * 50) return {};
    // The civil date of a day count, reckoned in 400-year eras from 0000-03-01.
    const int64_t z = int64_t{be32(stamp)} + 2922 + 719468;
    const int64_t era = z / 146097, dayOfEra = z % 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    ForeignTime time;
    time.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    time.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
    time.hour = static_cast<int>(minutes / 60);
    time.minute = static_cast<int>(minutes % 60);
    time.second = static_cast<int>(ticks / 50);
    return time;
}

// A header's name: a length byte and up to 30 ISO-8859-1 characters, given in UTF-8.
std::string latin1Name(const std::vector<uint8_t>& header) {
    std::string name;
    for (size_t i = 0; i < header[kNameLengthAt] && i < kLongestName; ++i) cp437::appendUtf8(name, header[kNameAt + i]);
    return name;
}

// The blocks of the floppy an image of this size holds, whole or cut short; 0 for none.
uint32_t floppyBlocks(uint64_t imageSize) {
    if (imageSize <= uint64_t{kDoubleDensityBlocks} * kBlockSize) return kDoubleDensityBlocks;
    if (imageSize <= uint64_t{kHighDensityBlocks} * kBlockSize) return kHighDensityBlocks;
    return 0;
}

// The folders and files under the root, each header block visited once.
class AmigaTree {
public:
    AmigaTree(ByteSource& disk, uint32_t blocks, uint32_t dataBytes)
        : reader_(disk, kBlockSize), blocks_(blocks), dataBytes_(dataBytes), visited_(blocks) {}
    // Any block of the disk; false with the reason set for one outside it or the image.
    bool read(uint32_t block, std::vector<uint8_t>& out);
    // The entries a folder's hash table leads to, bucket by bucket and each chain in order.
    bool listFolder(const std::vector<uint8_t>& folder, int depth, std::vector<ForeignEntry>& out);
    void markVisited(uint32_t block) { visited_[block] = true; }
    // Header, data and extension blocks of what has been listed.
    uint64_t blocksUsed() const { return blocksUsed_; }
    const std::string& reason() const { return reason_; }

private:
    bool fail(std::string reason) {
        reason_ = std::move(reason);
        return false;
    }
    bool readHeader(uint32_t block, std::vector<uint8_t>& out);
    bool readEntry(uint32_t block, int depth, std::vector<ForeignEntry>& out, uint32_t& next);
    bool readName(const std::vector<uint8_t>& header, uint32_t block, std::string& name);
    bool readFileSize(const std::vector<uint8_t>& header, uint32_t block, ForeignEntry& file);

    BlockReader reader_;
    uint32_t blocks_;
    uint32_t dataBytes_;
    std::vector<bool> visited_;
    uint64_t blocksUsed_ = 0;
    std::string reason_;
};

bool AmigaTree::read(uint32_t block, std::vector<uint8_t>& out) {
    if (block >= blocks_) return fail(blockReason("block ", block, " is outside the disk"));
    if (!reader_.read(block, out)) return fail(blockReason("block ", block, " is past the end of the image"));
    return true;
}

bool AmigaTree::readHeader(uint32_t block, std::vector<uint8_t>& out) {
    if (block < blocks_ && visited_[block]) return fail(blockReason("hash chain loops at block ", block, ""));
    if (!read(block, out)) return false;
    visited_[block] = true;
    if (be32(&out[kTypeAt]) != kHeaderType || be32(&out[kOwnBlockAt]) != block)
        return fail(blockReason("block ", block, " is not a header block"));
    if (!sumsToZero(out)) return fail(blockReason("header block ", block, " checksum wrong"));
    return true;
}

bool AmigaTree::listFolder(const std::vector<uint8_t>& folder, int depth, std::vector<ForeignEntry>& out) {
    if (depth > kDeepestFolder) return fail("Amiga directory tree too deep");
    for (size_t slot = 0; slot < kHashSlots; ++slot) {
        uint32_t block = be32(&folder[kHashTableAt + 4 * slot]);
        while (block != 0)
            if (!readEntry(block, depth, out, block)) return false;
    }
    return true;
}

// The entry whose header is block, added to out unless it is a link; next is the block after
// it in its hash chain.
bool AmigaTree::readEntry(uint32_t block, int depth, std::vector<ForeignEntry>& out, uint32_t& next) {
    std::vector<uint8_t> header;
    if (!readHeader(block, header)) return false;
    next = be32(&header[kHashChainAt]);
    ++blocksUsed_;
    const uint32_t type = be32(&header[kSecondaryTypeAt]);
    if (type == kSoftLinkType || type == kFolderLinkType || type == kFileLinkType) return true;
    if (type != kFolderType && type != kFileType) return fail(blockReason("header block ", block, " type unknown"));
    ForeignEntry entry;
    if (!readName(header, block, entry.name)) return false;
    entry.modified = amigaTime(&header[kDateAt]);
    entry.folder = type == kFolderType;
    if (entry.folder ? !listFolder(header, depth + 1, entry.children) : !readFileSize(header, block, entry))
        return false;
    out.push_back(std::move(entry));
    return true;
}

bool AmigaTree::readName(const std::vector<uint8_t>& header, uint32_t block, std::string& name) {
    const size_t length = header[kNameLengthAt];
    if (length == 0 || length > kLongestName) return fail(blockReason("header block ", block, " name length wrong"));
    name = latin1Name(header);
    return true;
}

bool AmigaTree::readFileSize(const std::vector<uint8_t>& header, uint32_t block, ForeignEntry& file) {
    file.size = be32(&header[kByteSizeAt]);
    if (file.size > uint64_t{blocks_} * kBlockSize)
        return fail(blockReason("file at block ", block, " is larger than the disk"));
    const uint64_t dataBlocks = (file.size + dataBytes_ - 1) / dataBytes_;
    const uint64_t extensionBlocks = dataBlocks > kPointersPerBlock ? (dataBlocks - 1) / kPointersPerBlock : 0;
    blocksUsed_ += dataBlocks + extensionBlocks;
    return true;
}

bool isRoot(const std::vector<uint8_t>& block) {
    return be32(&block[kTypeAt]) == kHeaderType && be32(&block[kSecondaryTypeAt]) == kRootType;
}

// The root at the middle of the disk, or where the boot block points if that is sane and
// the middle holds none; 0 when neither is a root.
uint32_t findRoot(AmigaTree& tree, uint32_t blocks, uint32_t bootPointer, std::vector<uint8_t>& root) {
    const uint32_t middle = blocks / 2;
    if (tree.read(middle, root) && isRoot(root)) return middle;
    if (bootPointer < kFirstMappedBlock || bootPointer >= blocks || bootPointer == middle) return 0;
    return tree.read(bootPointer, root) && isRoot(root) ? bootPointer : 0;
}

uint32_t bitmapPages(uint32_t blocks) {
    return (blocks - kFirstMappedBlock + kBlocksPerBitmapPage - 1) / kBlocksPerBitmapPage;
}

// The free blocks the bitmap marks (a set bit is free, from block 2 on); none when the root
// says the bitmap is out of date or a page of it cannot be read or sums wrong. A floppy
// needs no more pages than the root holds pointers to, so its extension is never read.
std::optional<uint64_t> bitmapFreeBlocks(AmigaTree& tree, uint32_t blocks, const std::vector<uint8_t>& root) {
    if (be32(&root[kBitmapFlagAt]) != kBitmapValid) return std::nullopt;
    uint64_t freeCount = 0;
    std::vector<uint8_t> page;
    for (uint32_t p = 0; p < bitmapPages(blocks); ++p) {
        const uint32_t where = be32(&root[kBitmapPagesAt + 4 * p]);
        if (where < kFirstMappedBlock || !tree.read(where, page) || !sumsToZero(page)) return std::nullopt;
        for (uint32_t bit = 0; bit < kBlocksPerBitmapPage; ++bit) {
            const uint32_t block = kFirstMappedBlock + p * kBlocksPerBitmapPage + bit;
            if (block >= blocks) break;
            freeCount += be32(&page[4 + bit / 32 * 4]) >> (bit % 32) & 1;
        }
    }
    return freeCount;
}

// Without a bitmap to trust, the Amiga would rebuild it from the tree; so is the count here:
// every block the root, the bitmap and the tree use (directory cache blocks aside) is taken.
uint64_t freeBlocks(AmigaTree& tree, uint32_t blocks, const std::vector<uint8_t>& root) {
    if (const std::optional<uint64_t> marked = bitmapFreeBlocks(tree, blocks, root)) return *marked;
    const uint64_t used = 1 + bitmapPages(blocks) + tree.blocksUsed();
    const uint64_t mapped = blocks - kFirstMappedBlock;
    return used < mapped ? mapped - used : 0;
}

}  // namespace

ForeignReading readAmigaDisk(ByteSource& disk) {
    uint8_t boot[12] = {};
    if (!disk.read(0, sizeof boot, boot) || std::memcmp(boot, "DOS", 3) != 0) return {};
    const uint32_t blocks = floppyBlocks(disk.size());
    if (blocks == 0 || disk.size() < uint64_t{blocks / 2 + 1} * kBlockSize) return {};
    const uint8_t flags = boot[3];
    if (flags > 7) return damagedDisk("Amiga file system type unknown");
    AmigaTree tree(disk, blocks, (flags & 1) != 0 ? kFfsDataBytes : kOfsDataBytes);
    std::vector<uint8_t> root;
    const uint32_t rootBlock = findRoot(tree, blocks, be32(boot + kBootRootAt), root);
    if (rootBlock == 0) return damagedDisk("Amiga root block missing");
    if (!sumsToZero(root)) return damagedDisk("Amiga root block checksum wrong");
    ForeignReading reading;
    ForeignDisk& out = reading.disk;
    out.system = DiskSystem::amiga;
    tree.markVisited(rootBlock);
    if (root[kNameLengthAt] > kLongestName) return damagedDisk("Amiga root block name length wrong");
    out.volumeName = latin1Name(root);
    if (!tree.listFolder(root, 0, out.root)) return damagedDisk(tree.reason());
    out.freeBytes = freeBlocks(tree, blocks, root) * kBlockSize;
    reading.verdict = ForeignVerdict::read;
    return reading;
}
