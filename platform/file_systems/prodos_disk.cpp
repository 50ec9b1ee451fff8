// SPDX-License-Identifier: MIT
#include "platform/file_systems/prodos_disk.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_systems/apple2_sector_order.h"
#include "platform/file_systems/block_reader.h"

namespace {

// Recognizes a volume by its header in block 2, then counts the free bits of its bitmap and walks
// the directory tree recursively into ForeignEntry lists. Reads inside the volume go through one
// ProdosVolume, which checks block numbers, remembers the directory blocks visited and keeps the
// reason for a failure; false travels up the calls until readVolume turns that reason into a
// damaged-disk reading. An image whose header is not recognized gets a second try in the other
// sector order if it has the 140K floppy's size.
constexpr size_t kBlockBytes = 512;
constexpr uint16_t kVolumeKeyBlock = 2;
constexpr size_t kFirstEntry = 4;
constexpr size_t kEntryLength = 0x27;
// Thirteen entries of 39 bytes after the 4 link bytes end at byte 511, so entry offsets stay
// inside a 512-byte block.
constexpr size_t kEntriesPerBlock = 0x0D;
constexpr uint64_t kBitsPerBitmapBlock = kBlockBytes * 8;
// A pathname holds at most 64 characters, so no real tree is deeper than this.
constexpr int kDeepestFolder = 32;

enum StorageType : uint8_t {
    kUnused = 0x0,
    kForkedFile = 0x5,
    kSubdirectory = 0xD,
    kSubdirectoryHeader = 0xE,
    kVolumeHeader = 0xF,
};

// The first byte holds two values: 0x26 is storage type 2 with a name of 6 characters.
uint8_t storageOf(const uint8_t* entry) { return entry[0] >> 4; }
uint32_t le24(const uint8_t* p) { return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16; }

bool isLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// GS/OS marks each lower-case letter with a bit, the first letter's highest, below a flag.
std::string prodosName(const uint8_t* entry, uint16_t lowerCase) {
    std::string name;
    const size_t length = entry[0] & 0x0F;
    for (size_t i = 0; i < length; ++i) {
        char c = static_cast<char>(entry[1 + i] & 0x7F);
        // With 0xBE00 the flag is set and bits 0x2000 to 0x0200 cover the second to sixth letters,
        // so README becomes Readme. Without the flag the word is ignored and the name stays as
        // stored.
        if ((lowerCase & 0x8000) != 0 && (lowerCase & (0x4000 >> i)) != 0)
            c = isLetter(static_cast<uint8_t>(c)) ? static_cast<char>(c | 0x20) : c;
        name += c;
    }
    return name;
}

bool nameChecksOut(const uint8_t* entry) {
    const size_t length = entry[0] & 0x0F;
    if (length == 0 || !isLetter(entry[1])) return false;
    for (size_t i = 1; i < length; ++i) {
        const uint8_t c = entry[1 + i];
        if (!isLetter(c) && !isDigit(c) && c != '.') return false;
    }
    return true;
}

// A date word (year of the century, month, day) and a time word (minute, hour); years
// before 40 are this century's.
ForeignTime prodosTime(const uint8_t* p) {
    const uint16_t date = le16(p);
    // 0xB2CF splits into year 89, month 6 and day 15: 15 June 1989. A zero word has month 0 and
    // gives an empty time.
    const int year = date >> 9, month = date >> 5 & 0x0F, day = date & 0x1F;
    if (month < 1 || month > 12 || day < 1) return {};
    return ForeignTime{year < 40 ? 2000 + year : 1900 + year, month, day, p[3] & 0x1F, p[2] & 0x3F, 0};
}

// What marks a ProDOS volume: the header of the volume directory, first in block 2.
bool volumeHeaderChecksOut(const std::vector<uint8_t>& block) {
    const uint8_t* header = &block[kFirstEntry];
    // The first word links to the previous directory block, so it is zero in the key block. The
    // two sizes must equal the constants because the entry loop steps by those and not by the
    // header's values.
    return le16(&block[0]) == 0 && storageOf(header) == kVolumeHeader && nameChecksOut(header) &&
           header[0x1F] == kEntryLength && header[0x20] == kEntriesPerBlock;
}

// Holds the state one reading shares. totalBlocks must already be known to fit the disk. After a
// method returns false, damage() holds the reason and the output argument may be partly filled.
class ProdosVolume {
public:
    ProdosVolume(ByteSource& disk, uint16_t totalBlocks)
        : blocks_(disk, kBlockBytes), totalBlocks_(totalBlocks), listed_(totalBlocks) {}
    // Fills entries with the directory whose key block is key; false with damage() set when
    // the tree is broken.
    bool listDirectory(uint16_t key, uint8_t headerType, int depth, std::vector<ForeignEntry>& entries);
    bool countFree(uint16_t bitmap, uint64_t& freeBlocks);
    const std::string& damage() const { return damage_; }

private:
    bool readBlock(uint16_t block, const char* what, std::vector<uint8_t>& out);
    bool readDirectoryBlock(uint16_t block, std::vector<uint8_t>& out);
    bool addEntry(const uint8_t* entry, int depth, std::vector<ForeignEntry>& entries);
    bool forkedFileSize(uint16_t key, uint64_t& size);
    bool fail(std::string reason) {
        damage_ = std::move(reason);
        return false;
    }

    BlockReader blocks_;
    uint16_t totalBlocks_;
    std::vector<bool> listed_;  // directory blocks already read: a tree never comes back to one
    std::string damage_;
};

bool ProdosVolume::readBlock(uint16_t block, const char* what, std::vector<uint8_t>& out) {
    const std::string name = std::string("ProDOS ") + what + " block " + std::to_string(block);
    // The limit is the volume's own block count, even when the image is longer: block 300 of a
    // 280-block volume fails.
    if (block >= totalBlocks_) return fail(name + " is outside the volume");
    if (!blocks_.read(block, out)) return fail(name + " cannot be read");
    return true;
}

bool ProdosVolume::readDirectoryBlock(uint16_t block, std::vector<uint8_t>& out) {
    // The range test guards the index into listed_; readBlock then reports a block that is out of
    // range. Marking blocks across the whole tree also catches a folder that points back to its
    // parent, and makes the walk end.
    if (block < totalBlocks_ && listed_[block]) return fail("ProDOS directory chain loops");
    if (!readBlock(block, "directory", out)) return false;
    listed_[block] = true;
    return true;
}

bool ProdosVolume::listDirectory(uint16_t key, uint8_t headerType, int depth, std::vector<ForeignEntry>& entries) {
    std::vector<uint8_t> block;
    if (!readDirectoryBlock(key, block)) return false;
    const uint8_t* header = &block[kFirstEntry];
    if (storageOf(header) != headerType || header[0x1F] != kEntryLength || header[0x20] != kEntriesPerBlock)
        return fail("ProDOS directory block " + std::to_string(key) + " has no directory header");
    size_t first = 1;  // the key block's first entry is the header
    for (;;) {
        for (size_t i = first; i < kEntriesPerBlock; ++i)
            if (!addEntry(&block[kFirstEntry + i * kEntryLength], depth, entries)) return false;
        const uint16_t next = le16(&block[2]);
        if (next == 0) return true;
        // This overwrites block, so pointers into it must not be used afterwards. Folders read
        // during the loop use a buffer of their own.
        if (!readDirectoryBlock(next, block)) return false;
        first = 0;
    }
}

bool ProdosVolume::addEntry(const uint8_t* entry, int depth, std::vector<ForeignEntry>& entries) {
    const uint8_t storage = storageOf(entry);
    if (storage == kUnused || storage == kSubdirectoryHeader || storage == kVolumeHeader) return true;
    ForeignEntry file;
    file.name = prodosName(entry, le16(entry + 0x1C));
    file.modified = prodosTime(entry + 0x21);
    const uint16_t key = le16(entry + 0x11);
    if (storage == kSubdirectory) {
        // The root is depth 0, so folders open down to depth 32, which bounds the recursion.
        if (depth >= kDeepestFolder) return fail("ProDOS folders nest too deep");
        file.folder = true;
        if (!listDirectory(key, kSubdirectoryHeader, depth + 1, file.children)) return false;
    } else if (storage == kForkedFile) {
        if (!forkedFileSize(key, file.size)) return false;
    } else {
        file.size = le24(entry + 0x15);
    }
    entries.push_back(std::move(file));
    return true;
}

// A forked file's entry leads to its extended key block, whose first part describes the data fork.
bool ProdosVolume::forkedFileSize(uint16_t key, uint64_t& size) {
    std::vector<uint8_t> block;
    if (!readBlock(key, "extended key", block)) return false;
    // The three size bytes sit at offset 5 here, not at 0x15 as in a directory entry.
    size = le24(&block[5]);
    return true;
}

bool ProdosVolume::countFree(uint16_t bitmap, uint64_t& freeBlocks) {
    // Rounds up: 280 blocks need one bitmap block, 5000 need two.
    const uint64_t bitmapBlocks = (totalBlocks_ + kBitsPerBitmapBlock - 1) / kBitsPerBitmapBlock;
    if (bitmap + bitmapBlocks > totalBlocks_) return fail("ProDOS volume bitmap is outside the volume");
    std::vector<uint8_t> block;
    freeBlocks = 0;
    for (uint64_t i = 0; i < bitmapBlocks; ++i) {
        if (!readBlock(static_cast<uint16_t>(bitmap + i), "bitmap", block)) return false;
        // The last bitmap block is used only in part: for 5000 blocks the second one counts 904
        // bits, and the bits past the volume's end are left out.
        const uint64_t bits = std::min<uint64_t>(kBitsPerBitmapBlock, totalBlocks_ - i * kBitsPerBitmapBlock);
        // A set bit means a free block, highest bit first: block 0 is bit 7 of byte 0.
        for (uint64_t bit = 0; bit < bits; ++bit) freeBlocks += block[bit / 8] >> (7 - bit % 8) & 1;
    }
    return true;
}

// The volume as block order puts it.
ForeignReading readVolume(ByteSource& disk) {
    BlockReader blocks(disk, kBlockBytes);
    std::vector<uint8_t> key;
    if (!blocks.read(kVolumeKeyBlock, key) || !volumeHeaderChecksOut(key)) return {};
    const uint8_t* header = &key[kFirstEntry];
    const uint16_t totalBlocks = le16(header + 0x25);
    // An image longer than the volume is accepted; this check lets ProdosVolume test block numbers
    // against totalBlocks alone.
    if (totalBlocks > blocks.blockCount())
        return damagedDisk("ProDOS volume of " + std::to_string(totalBlocks) + " blocks is larger than its image of " +
                           std::to_string(blocks.blockCount()));
    ProdosVolume volume(disk, totalBlocks);
    ForeignReading reading;
    reading.disk.system = DiskSystem::apple2;
    reading.disk.volumeName = prodosName(header, le16(&key[0x1A]));
    uint64_t freeBlocks = 0;
    if (!volume.countFree(le16(header + 0x23), freeBlocks) ||
        !volume.listDirectory(kVolumeKeyBlock, kVolumeHeader, 0, reading.disk.root))
        return damagedDisk(volume.damage());
    reading.verdict = ForeignVerdict::read;
    reading.disk.freeBytes = freeBlocks * kBlockBytes;
    return reading;
}

}  // namespace

ForeignReading readProdosDisk(ByteSource& disk) {
    ForeignReading reading = readVolume(disk);
    // Only an unrecognized image is retried: a damaged volume had a valid header, so its sector
    // order was already right.
    if (reading.verdict != ForeignVerdict::notThisSystem || disk.size() != kApple2FloppyBytes) return reading;
    OtherSectorOrder prodosOrder(disk);
    return readVolume(prodosOrder);
}
