// SPDX-License-Identifier: MIT
#include "tests/support/amiga_disk_writer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// Builds an Amiga floppy image in memory from a plan: boot block, root, the tree of folders and
// files, then the bitmap. Blocks are claimed through one allocator that marks them used, so the
// bitmap can be written only once the whole tree is placed. Headers keep changing while entries
// are linked in, so their blocks are queued and get their checksums near the end. The planned
// fault comes last, or the checksum pass would repair it.
constexpr uint32_t kHashSlots = 72;
constexpr uint32_t kPointersPerBlock = 72;
// Some offsets mean different things by block type: byte 8 is the pointer count in a file header
// but the sequence number in an OFS data block, where byte 12 is the data length and byte 16 the
// next data block.
constexpr size_t kTypeAt = 0, kOwnBlockAt = 4, kHighSeqAt = 8, kTableSizeAt = 12, kFirstDataAt = 16;
constexpr size_t kChecksumAt = 20, kTableAt = 24;
constexpr size_t kBitmapFlagAt = 312, kBitmapPagesAt = 316, kByteSizeAt = 324;
constexpr size_t kDateAt = 420, kNameLengthAt = 432, kVolumeDateAt = 472, kCreationDateAt = 484;
constexpr size_t kHashChainAt = 496, kParentAt = 500, kExtensionAt = 504, kSecondaryTypeAt = 508;
constexpr uint32_t kHeaderType = 2, kListType = 16, kDataType = 8;
constexpr uint32_t kRootType = 1, kFolderType = 2, kFileType = static_cast<uint32_t>(-3);

uint8_t* at(std::vector<uint8_t>& image, uint32_t block, size_t offset) {
    return image.data() + size_t{block} * kAmigaBlockSize + offset;
}

// The boot block's sum adds with the carry folded back in, and is stored inverted.
void putBootChecksum(std::vector<uint8_t>& image) {
    uint32_t sum = 0;
    for (size_t offset = 0; offset < 2 * kAmigaBlockSize; offset += 4) {
        if (offset == 4) continue;
        const uint32_t before = sum;
        sum += amigaLong(image, 0, offset);
        // An unsigned sum smaller than before has wrapped, so the lost carry is added back:
        // 0xffffffff + 2 wraps to 1 and becomes 2.
        if (sum < before) ++sum;
    }
    setAmigaLong(image, 0, 4, ~sum);
}

// International mode also folds the Latin-1 letters from 0xe0 to 0xfe, such as 0xe4 to 0xc4, but
// leaves out 0xf7, which is the division sign.
unsigned char upperCase(unsigned char c, bool international) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (international && c >= 0xe0 && c <= 0xfe && c != 0xf7) return static_cast<unsigned char>(c - 32);
    return c;
}

// The hash starts from the name's length and ignores case. For "a" it is 1 * 13 + 65 = 78, and 78
// % 72 gives slot 6.
uint32_t hashSlot(const std::string& name, bool international) {
    uint32_t hash = static_cast<uint32_t>(name.size());
    for (const char c : name) hash = (hash * 13 + upperCase(static_cast<unsigned char>(c), international)) & 0x7ff;
    return hash % kHashSlots;
}

class Writer {
public:
    explicit Writer(const AmigaDiskPlan& plan);
    AmigaImage write();

private:
    uint32_t allocate();
    void putHeader(uint32_t block, uint32_t parent, uint32_t type, const std::string& name, AmigaStamp stamp);
    void putStamp(uint32_t block, size_t offset, AmigaStamp stamp);
    void link(uint32_t folder, uint32_t entry, const std::string& name);
    void writeFolder(const std::vector<AmigaItem>& items, uint32_t folder, const std::string& path);
    void writeFile(const AmigaItem& file, uint32_t header);
    void writeData(const std::string& contents, uint32_t header, const std::vector<uint32_t>& data);
    void writeRoot();
    void writeBitmap();
    void breakIt();

    // Held by reference, so the plan must outlive the Writer.
    const AmigaDiskPlan& plan_;
    uint32_t blocks_;
    uint32_t root_;
    uint32_t next_;
    std::vector<bool> used_;
    std::vector<uint32_t> checksummed_;  // blocks whose checksum sits at byte 20
    AmigaImage image_;
};

// The members are initialised in the order they are declared, and each of root_, next_ and used_
// needs an earlier one. A double-density disk has 1760 blocks, which puts the root at 880, the
// bitmap at 881 and the first candidate for other blocks at 882.
Writer::Writer(const AmigaDiskPlan& plan)
    : plan_(plan),
      blocks_(plan.highDensity ? 3520 : 1760),
      root_(plan.rootBlock != 0 ? plan.rootBlock : blocks_ / 2),
      next_(root_ + 2),
      used_(blocks_) {
    image_.bytes.assign(size_t{blocks_} * kAmigaBlockSize, 0);
    used_[root_] = used_[root_ + 1] = true;
}

// Searches upwards from the last block handed out and wraps to block 2, which keeps the two boot
// blocks out of reach. After as many tries as the disk has blocks, nothing is free and it throws.
uint32_t Writer::allocate() {
    for (uint32_t tried = 0; tried < blocks_; ++tried, ++next_) {
        if (next_ >= blocks_) next_ = 2;
        if (!used_[next_]) {
            used_[next_] = true;
            return next_++;
        }
    }
    throw std::runtime_error("the Amiga disk is full");
}

void Writer::putStamp(uint32_t block, size_t offset, AmigaStamp stamp) {
    setAmigaLong(image_.bytes, block, offset, stamp.days);
    setAmigaLong(image_.bytes, block, offset + 4, stamp.minutes);
    setAmigaLong(image_.bytes, block, offset + 8, stamp.ticks);
}

void Writer::putHeader(uint32_t block, uint32_t parent, uint32_t type, const std::string& name, AmigaStamp stamp) {
    setAmigaLong(image_.bytes, block, kTypeAt, kHeaderType);
    if (type != kRootType) setAmigaLong(image_.bytes, block, kOwnBlockAt, block);
    setAmigaLong(image_.bytes, block, kParentAt, parent);
    setAmigaLong(image_.bytes, block, kSecondaryTypeAt, type);
    putStamp(block, kDateAt, stamp);
    // The name is stored as a length byte followed by at most 30 bytes.
    const size_t length = std::min<size_t>(name.size(), 30);
    *at(image_.bytes, block, kNameLengthAt) = static_cast<uint8_t>(length);
    std::copy_n(name.begin(), length, at(image_.bytes, block, kNameLengthAt + 1));
    checksummed_.push_back(block);
}

// A new entry goes at the end of its hash chain.
void Writer::link(uint32_t folder, uint32_t entry, const std::string& name) {
    size_t offset = kTableAt + 4 * hashSlot(name, plan_.internationalNames);
    uint32_t holder = folder;
    // The first turn reads the folder's table slot, later ones the chain field of an entry. The
    // store after the loop thus serves both an empty slot and the end of a chain.
    while (uint32_t next = amigaLong(image_.bytes, holder, offset)) {
        holder = next;
        offset = kHashChainAt;
    }
    setAmigaLong(image_.bytes, holder, offset, entry);
}

// Writes each item's header and links it before going down into its contents. The path grows with
// each level, so a nested file is recorded in headers under a key such as "Folder/File".
void Writer::writeFolder(const std::vector<AmigaItem>& items, uint32_t folder, const std::string& path) {
    for (const AmigaItem& item : items) {
        const uint32_t block = allocate();
        image_.headers[path + item.name] = block;
        putHeader(block, folder, item.folder ? kFolderType : kFileType, item.name, item.stamp);
        link(folder, block, item.name);
        if (item.folder)
            writeFolder(item.children, block, path + item.name + "/");
        else
            writeFile(item, block);
    }
}

// The header lists the first 72 data blocks, last to first from the end of its table; each
// extension block the next 72.
void Writer::writeFile(const AmigaItem& file, uint32_t header) {
    const size_t dataBytes = plan_.fastFileSystem ? 512 : 488;
    // Rounds up: 489 bytes in OFS blocks of 488 need two. An empty file gets no data blocks, and
    // its first-data pointer stays zero.
    std::vector<uint32_t> data((file.contents.size() + dataBytes - 1) / dataBytes);
    // The data blocks are all claimed before any extension block, so the extensions come after
    // them in allocation order.
    for (uint32_t& block : data) block = allocate();
    setAmigaLong(image_.bytes, header, kByteSizeAt, static_cast<uint32_t>(file.contents.size()));
    if (!data.empty()) setAmigaLong(image_.bytes, header, kFirstDataAt, data[0]);
    uint32_t table = header;
    // A file of 100 data blocks fills the header's table with 72 pointers and puts the other 28 in
    // one extension block.
    for (size_t first = 0; first < data.size(); first += kPointersPerBlock) {
        if (first > 0) {
            const uint32_t extension = allocate();
            setAmigaLong(image_.bytes, table, kExtensionAt, extension);
            table = extension;
            setAmigaLong(image_.bytes, table, kTypeAt, kListType);
            setAmigaLong(image_.bytes, table, kOwnBlockAt, table);
            // Each extension names the file header as its parent, even when it is chained from
            // another extension.
            setAmigaLong(image_.bytes, table, kParentAt, header);
            setAmigaLong(image_.bytes, table, kSecondaryTypeAt, kFileType);
            checksummed_.push_back(table);
        }
        const size_t count = std::min<size_t>(kPointersPerBlock, data.size() - first);
        setAmigaLong(image_.bytes, table, kHighSeqAt, static_cast<uint32_t>(count));
        // The first pointer lands in the last slot, at byte 24 + 4 * 71 = 308, and the next one at
        // 304.
        for (size_t i = 0; i < count; ++i)
            setAmigaLong(image_.bytes, table, kTableAt + 4 * (kPointersPerBlock - 1 - i), data[first + i]);
    }
    writeData(file.contents, header, data);
}

// An OFS data block begins with its own header of 24 bytes; an FFS one is all data.
void Writer::writeData(const std::string& contents, uint32_t header, const std::vector<uint32_t>& data) {
    const size_t dataBytes = plan_.fastFileSystem ? 512 : 488;
    for (size_t i = 0; i < data.size(); ++i) {
        // The last block may be partly filled; the rest of it stays zero.
        const size_t length = std::min(dataBytes, contents.size() - i * dataBytes);
        std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(i * dataBytes), length,
                    at(image_.bytes, data[i], plan_.fastFileSystem ? 0 : 24));
        // FFS data blocks have no header, so a checksum written into them would overwrite file
        // contents.
        if (plan_.fastFileSystem) continue;
        setAmigaLong(image_.bytes, data[i], kTypeAt, kDataType);
        setAmigaLong(image_.bytes, data[i], kOwnBlockAt, header);
        setAmigaLong(image_.bytes, data[i], kHighSeqAt, static_cast<uint32_t>(i + 1));
        setAmigaLong(image_.bytes, data[i], kTableSizeAt, static_cast<uint32_t>(length));
        setAmigaLong(image_.bytes, data[i], kFirstDataAt, i + 1 < data.size() ? data[i + 1] : 0);
        checksummed_.push_back(data[i]);
    }
}

void Writer::writeRoot() {
    putHeader(root_, 0, kRootType, plan_.volumeName, plan_.stamp);
    setAmigaLong(image_.bytes, root_, kTableSizeAt, kHashSlots);
    setAmigaLong(image_.bytes, root_, kBitmapFlagAt, plan_.bitmapValid ? 0xffffffff : 0);
    setAmigaLong(image_.bytes, root_, kBitmapPagesAt, root_ + 1);
    putStamp(root_, kVolumeDateAt, plan_.stamp);
    putStamp(root_, kCreationDateAt, plan_.stamp);
}

// A set bit is a free block, block 2 the lowest bit of the first long after the checksum.
void Writer::writeBitmap() {
    for (uint32_t block = 2; block < blocks_; ++block) {
        if (used_[block]) continue;
        // Block 40 is bit 38: the second long of the map, at byte 8, and bit 6 within it.
        const uint32_t bit = block - 2;
        const size_t offset = 4 + bit / 32 * 4;
        setAmigaLong(image_.bytes, root_ + 1, offset, amigaLong(image_.bytes, root_ + 1, offset) | 1u << (bit % 32));
    }
    // This checksum sits at byte 0, so the bitmap block is summed here and not queued with the
    // others.
    putAmigaChecksum(image_.bytes, root_ + 1, 0);
}

void Writer::breakIt() {
    if (plan_.fault == AmigaFault::rootChecksum)
        setAmigaLong(image_.bytes, root_, kChecksumAt, amigaLong(image_.bytes, root_, kChecksumAt) + 1);
    if (plan_.fault != AmigaFault::hashChainLoop) return;
    // Takes the first slot in use, follows its chain to the end and points that entry back at the
    // first, or at itself when it is alone. An empty root leaves the disk unchanged.
    for (size_t offset = kTableAt; offset < kTableAt + 4 * kHashSlots; offset += 4) {
        const uint32_t first = amigaLong(image_.bytes, root_, offset);
        if (first == 0) continue;
        uint32_t last = first;
        while (uint32_t next = amigaLong(image_.bytes, last, kHashChainAt)) last = next;
        setAmigaLong(image_.bytes, last, kHashChainAt, first);
        // Summing the entry again leaves the loop as the one thing wrong with it.
        putAmigaChecksum(image_.bytes, last, kChecksumAt);
        return;
    }
}

AmigaImage Writer::write() {
    // The fourth byte of the boot block holds the variant: 1 for FFS plus 2 for international
    // names, so both together give 3.
    const uint8_t flags = static_cast<uint8_t>((plan_.fastFileSystem ? 1 : 0) | (plan_.internationalNames ? 2 : 0));
    std::copy_n("DOS", 3, image_.bytes.begin());
    image_.bytes[3] = flags;
    setAmigaLong(image_.bytes, 0, 8, root_);
    putBootChecksum(image_.bytes);
    writeRoot();
    writeFolder(plan_.root, root_, "");
    writeBitmap();
    for (const uint32_t block : checksummed_) putAmigaChecksum(image_.bytes, block, kChecksumAt);
    breakIt();
    // The image is moved out, so a Writer can serve for one disk.
    return std::move(image_);
}

}  // namespace

AmigaItem amigaFile(const std::string& name, const std::string& contents, AmigaStamp stamp) {
    return AmigaItem{name, contents, false, {}, stamp};
}

AmigaItem amigaFolder(const std::string& name, std::vector<AmigaItem> children, AmigaStamp stamp) {
    return AmigaItem{name, {}, true, std::move(children), stamp};
}

AmigaImage writeAmigaDisk(const AmigaDiskPlan& plan) { return Writer(plan).write(); }

uint32_t amigaLong(const std::vector<uint8_t>& image, uint32_t block, size_t offset) {
    const uint8_t* p = image.data() + size_t{block} * kAmigaBlockSize + offset;
    // The bytes are big-endian. Each is widened before its shift, since a promoted int shifted by
    // 24 could reach the sign bit.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

void setAmigaLong(std::vector<uint8_t>& image, uint32_t block, size_t offset, uint32_t value) {
    uint8_t* p = at(image, block, offset);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void putAmigaChecksum(std::vector<uint8_t>& image, uint32_t block, size_t checksumAt) {
    // The old checksum must be cleared first or it would count in the sum. Storing the negated sum
    // makes the block add up to zero: a sum of 5 stores 0xfffffffb.
    setAmigaLong(image, block, checksumAt, 0);
    uint32_t sum = 0;
    for (size_t offset = 0; offset < kAmigaBlockSize; offset += 4) sum += amigaLong(image, block, offset);
    setAmigaLong(image, block, checksumAt, 0u - sum);
}
