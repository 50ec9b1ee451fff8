// SPDX-License-Identifier: MIT
#include "tests/support/apple2_disk_writer.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace apple2_disk {

namespace {

// Builds Apple II disk images in memory: DOS 3.3 floppies, ProDOS volumes, the same 140K floppy in
// either sector order, and a 2IMG wrapper around an image. Both builders place files with a cursor
// that moves one way and is not reset, so a builder serves for one disk. The DOS map starts out
// free and loses a bit with each sector taken, so it must be written before the files. The ProDOS
// bitmap is written last, because it marks everything beyond the cursor as free.
constexpr int kTracks = 35;
constexpr int kSectors = 16;
constexpr size_t kSectorBytes = 256;
constexpr size_t kBlockBytes = 512;

// A formatted disk's first sector starts with the count of sectors the boot ROM loads; the
// loader that would follow is left out.
constexpr uint8_t kBootSectors = 0x01;

// Stores the low byte first, so 0x1234 becomes 34 12. Higher bits are dropped, which lets put24
// and put32 pass their whole value.
void put16(Bytes& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put24(Bytes& out, size_t at, uint32_t value) {
    put16(out, at, value);
    out[at + 2] = static_cast<uint8_t>(value >> 16);
}

void put32(Bytes& out, size_t at, uint32_t value) {
    put16(out, at, value);
    put16(out, at + 2, value >> 16);
}

// ---- DOS 3.3 ----

constexpr int kVtocTrack = 17;

class Dos33Builder {
public:
    Dos33Builder() : image_(kFloppyBytes) {}
    Bytes build(const std::vector<Dos33File>& files);

private:
    uint8_t* sector(int track, int number) { return &image_[dos33Offset(track, number)]; }
    // Each track has four bytes in the map from 0x38 on, the first for sectors 8 to 15 and the
    // second for 0 to 7. Sector 10 clears bit 2 of the first byte; a cleared bit means used.
    void markUsed(int track, int number) {
        uint8_t* vtoc = sector(kVtocTrack, 0);
        vtoc[0x38 + 4 * track + (number >= 8 ? 0 : 1)] &= static_cast<uint8_t>(~(1 << (number % 8)));
    }
    std::pair<int, int> allocate();
    void writeVtoc();
    void writeCatalog();
    void writeEntry(size_t index, const Dos33File& file);

    Bytes image_;
    // Files start just after the catalog track and go outwards, taking each track from sector 15
    // down. Tracks 18 to 34 give them 272 sectors.
    int nextTrack_ = 18, nextSector_ = kSectors - 1;
};

void Dos33Builder::writeVtoc() {
    uint8_t* vtoc = sector(kVtocTrack, 0);
    vtoc[0x00] = 0x04;
    vtoc[0x01] = kVtocTrack;
    vtoc[0x02] = kSectors - 1;
    vtoc[0x03] = 3;
    vtoc[0x06] = 254;
    // The number of track and sector pairs in one list, the same limit that writeEntry enforces.
    vtoc[0x27] = 122;
    vtoc[0x30] = kVtocTrack;
    vtoc[0x31] = 1;
    vtoc[0x34] = kTracks;
    vtoc[0x35] = kSectors;
    // These two bytes are the sector size, 256, low byte first.
    vtoc[0x36] = 0x00;
    vtoc[0x37] = 0x01;
    for (int track = 0; track < kTracks; ++track) vtoc[0x38 + 4 * track] = vtoc[0x39 + 4 * track] = 0xFF;
    // Tracks 0 to 2 and the catalog's own track are taken out after the fill above, which would
    // otherwise set their bits again.
    for (int track : {0, 1, 2, kVtocTrack})
        for (int number = 0; number < kSectors; ++number) markUsed(track, number);
}

void Dos33Builder::writeCatalog() {
    // The catalog is a chain from sector 15 down to sector 1, whose link of track 0, sector 0 ends
    // it.
    for (int number = kSectors - 1; number >= 1; --number) {
        uint8_t* catalog = sector(kVtocTrack, number);
        catalog[0x01] = number > 1 ? kVtocTrack : 0;
        catalog[0x02] = static_cast<uint8_t>(number > 1 ? number - 1 : 0);
    }
}

// Hands out one sector, marks it used and moves the cursor on. It throws once the cursor has
// passed the last track.
std::pair<int, int> Dos33Builder::allocate() {
    if (nextTrack_ >= kTracks) throw std::length_error("DOS 3.3 test disk is full");
    const std::pair<int, int> place{nextTrack_, nextSector_};
    markUsed(nextTrack_, nextSector_);
    if (--nextSector_ < 0) {
        nextSector_ = kSectors - 1;
        ++nextTrack_;
    }
    return place;
}

void Dos33Builder::writeEntry(size_t index, const Dos33File& file) {
    // Seven entries of 35 bytes fit in a catalog sector, the first at 0x0B. File 8 goes to sector
    // 14 as its second entry, at byte 46.
    const int catalogSector = kSectors - 1 - static_cast<int>(index / 7);
    uint8_t* entry = sector(kVtocTrack, catalogSector) + 0x0B + 35 * (index % 7);
    entry[0x02] = file.type;
    // Characters are stored with the high bit set, and short names are padded with blanks in the
    // same form, 0xA0. Longer names are cut at 30.
    for (size_t i = 0; i < 30; ++i)
        entry[0x03 + i] = static_cast<uint8_t>(i < file.name.size() ? file.name[i] | 0x80 : 0xA0);
    // A deleted file keeps its name apart from the last character, whose place takes the old track
    // number, and 0xFF goes where the track was. This must follow the name loop, and no sectors
    // are claimed.
    if (file.deleted) {
        entry[0x20] = 18;  // the track of its old track/sector list
        entry[0x00] = 0xFF;
        return;
    }
    if (file.dataSectors > 122) throw std::length_error("one track/sector list holds 122 sectors");
    const auto [listTrack, listSector] = allocate();
    entry[0x00] = static_cast<uint8_t>(listTrack);
    entry[0x01] = static_cast<uint8_t>(listSector);
    // The size counts the list sector too, so three data sectors are recorded as 4.
    entry[0x21] = static_cast<uint8_t>(file.dataSectors + 1);
    entry[0x22] = static_cast<uint8_t>((file.dataSectors + 1) >> 8);
    uint8_t* list = sector(listTrack, listSector);
    for (size_t i = 0; i < file.dataSectors; ++i) {
        const auto [track, number] = allocate();
        // Pairs start at byte 0x0C, so the 122nd ends exactly at the last byte of the sector.
        list[0x0C + 2 * i] = static_cast<uint8_t>(track);
        list[0x0D + 2 * i] = static_cast<uint8_t>(number);
        // Each file's data is one repeated byte, 0xC1 for the first file and 0xC2 for the next, so
        // a test can tell whose sector it has read.
        std::fill_n(sector(track, number), kSectorBytes, static_cast<uint8_t>(0xC1 + index));
    }
}

Bytes Dos33Builder::build(const std::vector<Dos33File>& files) {
    if (files.size() > 15 * 7) throw std::length_error("the catalog holds 105 files");
    image_[0] = kBootSectors;
    writeVtoc();
    writeCatalog();
    for (size_t i = 0; i < files.size(); ++i) writeEntry(i, files[i]);
    return image_;
}

// ---- ProDOS ----

constexpr uint16_t kVolumeKey = 2;
constexpr uint16_t kVolumeDirectoryBlocks = 4;
// Thirteen entries of 39 bytes after the 4 link bytes take 511 of a block's 512 bytes.
constexpr size_t kEntryLength = 0x27;
constexpr size_t kEntriesPerBlock = 13;

// The date packs into 16 bits: seven for the year, four for the month and five for the day. 7
// October 1992 is 92 * 512 + 10 * 32 + 7 = 0xB947. The minute comes before the hour.
void putStamp(Bytes& out, size_t at, const ProdosStamp& stamp) {
    put16(out, at, static_cast<uint32_t>((stamp.year % 100) << 9 | stamp.month << 5 | stamp.day));
    out[at + 2] = static_cast<uint8_t>(stamp.minute);
    out[at + 3] = static_cast<uint8_t>(stamp.hour);
}

// The first byte holds the storage type in its high half and the length in its low half, so a
// sapling named HELLO starts with 0x25. The limit of 15 keeps the length from spilling into the
// type.
void putName(Bytes& out, size_t at, uint8_t storage, const std::string& name) {
    if (name.empty() || name.size() > 15) throw std::invalid_argument("ProDOS names are 1 to 15 characters");
    out[at] = static_cast<uint8_t>(storage << 4 | name.size());
    std::copy(name.begin(), name.end(), out.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

// What writing a file or folder reports back, for the directory entry that will point at it.
struct Placed {
    uint8_t storage;
    uint16_t key;
    uint16_t blocksUsed;
    uint32_t eof;
};

// Goes into a subfolder's header, so that the folder can be traced back to its entry.
struct Parent {
    uint16_t block;       // the parent's directory block that holds the folder's entry
    uint8_t entryNumber;  // from 1 within that block
};

class ProdosBuilder {
public:
    ProdosBuilder(uint16_t blocks) : image_(size_t{blocks} * kBlockBytes), total_(blocks) {}
    Bytes build(const std::string& volumeName, const std::vector<ProdosFile>& root);

private:
    uint16_t allocate(uint16_t count);
    size_t at(uint16_t block) const { return size_t{block} * kBlockBytes; }
    Placed writeFork(uint32_t size, uint8_t fill);
    Placed writeFile(const ProdosFile& file, uint8_t fill);
    Placed writeFolder(const ProdosFile& folder, const Parent& parent);
    void writeEntries(const std::vector<uint16_t>& blocks, const std::vector<ProdosFile>& files);
    void writeHeader(size_t where, uint8_t storage, const std::string& name, size_t fileCount);
    void writeBitmap(uint16_t first);

    Bytes image_;
    uint16_t total_;
    uint16_t next_ = 0;
};

// Hands out a run of consecutive blocks. The sum is worked out as an int, so it cannot wrap at
// 65536 before the test.
uint16_t ProdosBuilder::allocate(uint16_t count) {
    if (next_ + count > total_) throw std::length_error("ProDOS test volume is full");
    const uint16_t first = next_;
    next_ = static_cast<uint16_t>(next_ + count);
    return first;
}

// A seedling (one data block) or a sapling (an index block and its data blocks).
Placed ProdosBuilder::writeFork(uint32_t size, uint8_t fill) {
    // Even an empty fork gets one block, and 513 bytes take two.
    const uint16_t dataBlocks = static_cast<uint16_t>(std::max<uint32_t>(1, (size + kBlockBytes - 1) / kBlockBytes));
    if (dataBlocks > 256) throw std::length_error("the test writer makes no tree files");
    const uint16_t index = dataBlocks > 1 ? allocate(1) : 0;
    const uint16_t first = allocate(dataBlocks);
    std::fill_n(image_.begin() + static_cast<std::ptrdiff_t>(at(first)), size, fill);
    if (dataBlocks == 1) return Placed{1, first, 1, size};
    for (uint16_t i = 0; i < dataBlocks; ++i) {
        // The index block keeps the low bytes of the block numbers in its first half and the high
        // bytes in its second, which is why it holds 256 at most. Block 0x0123 is stored as 23
        // and, 256 bytes further on, 01.
        image_[at(index) + i] = static_cast<uint8_t>(first + i);
        image_[at(index) + 256 + i] = static_cast<uint8_t>((first + i) >> 8);
    }
    return Placed{2, index, static_cast<uint16_t>(dataBlocks + 1), size};
}

// A forked file's extended key block holds a mini entry for each fork.
Placed ProdosBuilder::writeFile(const ProdosFile& file, uint8_t fill) {
    if (file.resourceSize == 0) return writeFork(file.size, fill);
    const uint16_t key = allocate(1);
    // A braced list is evaluated from left to right, so the data fork's blocks come before the
    // resource fork's.
    const Placed forks[] = {writeFork(file.size, fill), writeFork(file.resourceSize, 0x52)};
    // Starts at 1 for the extended key block itself.
    uint16_t used = 1;
    for (size_t i = 0; i < 2; ++i) {
        const size_t mini = at(key) + 256 * i;
        image_[mini] = forks[i].storage;
        put16(image_, mini + 1, forks[i].key);
        put16(image_, mini + 3, forks[i].blocksUsed);
        put24(image_, mini + 5, forks[i].eof);
        used = static_cast<uint16_t>(used + forks[i].blocksUsed);
    }
    return Placed{5, key, used, kBlockBytes};
}

// Writes the part that volume and folder headers share; the callers fill in the fields from 0x23
// on, which differ.
void ProdosBuilder::writeHeader(size_t where, uint8_t storage, const std::string& name, size_t fileCount) {
    putName(image_, where, storage, name);
    putStamp(image_, where + 0x18, ProdosStamp{});
    image_[where + 0x1E] = 0xC3;
    image_[where + 0x1F] = kEntryLength;
    image_[where + 0x20] = kEntriesPerBlock;
    put16(image_, where + 0x21, static_cast<uint32_t>(fileCount));
}

Placed ProdosBuilder::writeFolder(const ProdosFile& folder, const Parent& parent) {
    // The header takes up a slot, so 12 children fit in one block and 13 need a second.
    const uint16_t count = static_cast<uint16_t>(folder.children.size() / kEntriesPerBlock + 1);
    const uint16_t key = allocate(count);
    std::vector<uint16_t> blocks;
    for (uint16_t i = 0; i < count; ++i) blocks.push_back(static_cast<uint16_t>(key + i));
    const size_t header = at(key) + 4;
    writeHeader(header, 0xE, folder.name, folder.children.size());
    image_[header + 0x10] = 0x75;
    put16(image_, header + 0x23, parent.block);
    image_[header + 0x25] = parent.entryNumber;
    image_[header + 0x26] = kEntryLength;
    // Comes after the folder's own blocks are claimed, so they stay consecutive however deep the
    // children go.
    writeEntries(blocks, folder.children);
    return Placed{0xD, key, count, static_cast<uint32_t>(count * kBlockBytes)};
}

// Entry k of a directory sits after its header, in slot k + 1 of its chain of blocks.
void ProdosBuilder::writeEntries(const std::vector<uint16_t>& blocks, const std::vector<ProdosFile>& files) {
    // Each block starts with the numbers of the one before and the one after, with 0 at either end
    // of the chain.
    for (size_t i = 0; i < blocks.size(); ++i) {
        put16(image_, at(blocks[i]), i > 0 ? blocks[i - 1] : 0);
        put16(image_, at(blocks[i]) + 2, i + 1 < blocks.size() ? blocks[i + 1] : 0);
    }
    for (size_t k = 0; k < files.size(); ++k) {
        const size_t slot = k + 1;
        if (slot / kEntriesPerBlock >= blocks.size()) throw std::length_error("directory is full");
        const uint16_t block = blocks[slot / kEntriesPerBlock];
        // With 13 slots to a block, file 12 has slot 13 and becomes the first entry of the second
        // block, at byte 4.
        const size_t entry = at(block) + 4 + slot % kEntriesPerBlock * kEntryLength;
        const ProdosFile& file = files[k];
        // The contents are written first, because the entry needs their key block, block count and
        // length. Folders come back into this method through writeFolder.
        const Placed placed = file.folder
                                  ? writeFolder(file, Parent{block, static_cast<uint8_t>(slot % kEntriesPerBlock + 1)})
                                  : writeFile(file, static_cast<uint8_t>('A' + k % 26));
        putName(image_, entry, placed.storage, file.name);
        image_[entry + 0x10] = file.folder ? 0x0F : 0x06;
        put16(image_, entry + 0x11, placed.key);
        put16(image_, entry + 0x13, placed.blocksUsed);
        put24(image_, entry + 0x15, placed.eof);
        putStamp(image_, entry + 0x18, file.modified);
        image_[entry + 0x1E] = 0xE3;
        put16(image_, entry + 0x1F, file.folder ? 0 : 0x2000);
        putStamp(image_, entry + 0x21, file.modified);
        // Points back at the first block of the directory that holds this entry.
        put16(image_, entry + 0x25, blocks[0]);
    }
}

// One bit a block, the first block's the highest bit of the first byte; set is free.
void ProdosBuilder::writeBitmap(uint16_t first) {
    // Allocation leaves no gaps, so every block from the cursor on is free. Block 10 is bit 0x20
    // of the second byte.
    for (uint32_t block = next_; block < total_; ++block)
        image_[at(first) + block / 8] |= static_cast<uint8_t>(0x80 >> (block % 8));
}

Bytes ProdosBuilder::build(const std::string& volumeName, const std::vector<ProdosFile>& root) {
    // One bitmap block covers 4096 blocks, so 280 need one and 4097 need two.
    const uint16_t bitmapBlocks = static_cast<uint16_t>((total_ + 4095) / 4096);
    image_[0] = kBootSectors;
    // Sets blocks 0 and 1 aside, so the directory claimed next starts at block 2, where kVolumeKey
    // says it does.
    allocate(kVolumeKey);
    std::vector<uint16_t> directory;
    for (uint16_t i = 0; i < kVolumeDirectoryBlocks; ++i) directory.push_back(allocate(1));
    const uint16_t bitmap = allocate(bitmapBlocks);
    const size_t header = at(kVolumeKey) + 4;
    writeHeader(header, 0xF, volumeName, root.size());
    put16(image_, header + 0x23, bitmap);
    put16(image_, header + 0x25, total_);
    writeEntries(directory, root);
    writeBitmap(bitmap);
    return image_;
}

// ---- sector orders ----

// The physical sector of a track that each logical sector is written to: DOS 3.3's
// interleave, and ProDOS's, whose block n of a track is its 256-byte halves 2n and 2n + 1.
constexpr std::array<int, kSectors> kDosPhysical{0, 13, 11, 9, 7, 5, 3, 1, 14, 12, 10, 8, 6, 4, 2, 15};
constexpr std::array<int, kSectors> kProdosPhysical{0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15};

// For each logical sector of the new order, finds the old one that lies on the same physical
// sector. From DOS to ProDOS order, sector 1 is physical 2, which DOS calls 14, so it is copied
// from there.
Bytes reorder(const Bytes& image, const std::array<int, kSectors>& from, const std::array<int, kSectors>& to) {
    if (image.size() != kFloppyBytes) throw std::invalid_argument("not a 140K floppy image");
    Bytes out(image.size());
    for (int track = 0; track < kTracks; ++track)
        for (int logical = 0; logical < kSectors; ++logical) {
            const int physical = to[logical];
            // The search cannot fail, since both tables hold each number from 0 to 15 once.
            const int source = static_cast<int>(std::find(from.begin(), from.end(), physical) - from.begin());
            std::copy_n(image.begin() + (track * kSectors + source) * kSectorBytes, kSectorBytes,
                        out.begin() + (track * kSectors + logical) * kSectorBytes);
        }
    return out;
}

}  // namespace

// Track 17, sector 0 is sector 272 of the image, at byte 69632.
size_t dos33Offset(int track, int sector) { return static_cast<size_t>(track * kSectors + sector) * kSectorBytes; }

Bytes dos33Disk(const std::vector<Dos33File>& files) { return Dos33Builder().build(files); }

Bytes prodosDisk(const std::string& volumeName, uint16_t blocks, const std::vector<ProdosFile>& root) {
    return ProdosBuilder(blocks).build(volumeName, root);
}

Bytes toProdosOrder(const Bytes& dosOrder) { return reorder(dosOrder, kDosPhysical, kProdosPhysical); }
Bytes toDosOrder(const Bytes& prodosOrder) { return reorder(prodosOrder, kProdosPhysical, kDosPhysical); }

// Puts a 64-byte header before the image. The block count is filled in for format 1 alone, 280 for
// a 140K floppy, and is 0 otherwise; the image's offset and its length in bytes follow.
Bytes twoImg(const Bytes& image, uint32_t format) {
    Bytes out(64 + image.size());
    std::copy_n("2IMGQVXT", 8, out.begin());
    put16(out, 0x08, 64);
    put16(out, 0x0A, 1);
    put32(out, 0x0C, format);
    put32(out, 0x14, format == 1 ? static_cast<uint32_t>(image.size() / kBlockBytes) : 0);
    put32(out, 0x18, 64);
    put32(out, 0x1C, static_cast<uint32_t>(image.size()));
    std::copy(image.begin(), image.end(), out.begin() + 64);
    return out;
}

}  // namespace apple2_disk
