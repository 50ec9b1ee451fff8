// SPDX-License-Identifier: MIT
// HFS disks made by hfsutils, read as the Macintosh would: each against the listing written
// here and against what hls and hvol (hfsutils' own reader) say of it; damaged disks made by
// spoiling one field of a good one; disks of other kinds left alone.
#include "platform/file_systems/hfs_disk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/drive_test_support.h"
#include "tests/support/foreign_listing.h"
#include "tests/support/hfs_fixture.h"
#include "tests/support/mfs_disk_writer.h"

namespace {

using namespace drive_test;
using foreign_listing::file;
using foreign_listing::folder;
using foreign_listing::listed;
using foreign_listing::Listed;
using hfs_fixture::HfsFile;

ForeignReading readImage(const std::string& bytes) {
    MemorySource disk(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return readHfsDisk(disk);
}

// As hls prints a date of this year: "Jan  2 03:52".
std::string hlsDate(const ForeignTime& t) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[16];
    // Adding 11 before the remainder turns months 1 to 12 into indexes 0 to 11 (1 gives 12 % 12 =
    // 0, 12 gives 23 % 12 = 11), and a month of 0 still falls inside the table. The usual result
    // is 12 characters, and a longer one is cut to fit the buffer.
    std::snprintf(text, sizeof text, "%s %2d %02d:%02d", kMonths[(t.month + 11) % 12], t.day, t.hour, t.minute);
    return text;
}

std::vector<hfs_fixture::HlsEntry> asHlsLists(const std::vector<ForeignEntry>& entries) {
    std::vector<hfs_fixture::HlsEntry> out;
    for (const ForeignEntry& e : entries) out.push_back({e.folder, e.size, hlsDate(e.modified), e.name});
    return out;
}

// Every folder of the tree, root first, as hls lists it ("folder" is its path in hfsutils'
// form, names in Mac Roman).
void expectHlsAgrees(const std::string& image, const std::vector<ForeignEntry>& entries, const std::string& path) {
    // Vectors are compared element by element, so the order of the entries counts as well as their
    // contents.
    EXPECT_EQ(asHlsLists(entries), hfs_fixture::hls(image, path)) << "in " << path;
    // The path grows from ":" to ":Docs:" to ":Docs:Old:". Only folder names enter it, and those
    // in kDisks are plain ASCII, so they are the same bytes in Mac Roman as in the reader's names.
    for (const ForeignEntry& e : entries)
        if (e.folder) expectHlsAgrees(image, e.children, path + e.name + ":");
}

// One disk to make and what must be read back from it. Folders and files are given as full paths
// from the root, while the expected listing is nested and uses bare names.
struct HfsCase {
    const char* name;
    size_t bytes;
    const char* volume;
    std::vector<std::string> folders;
    std::vector<HfsFile> files;
    std::vector<Listed> expected;
    uint64_t freeBytes;
};

// The leading zero keeps the names in numeric order when sorted as text. In 512-byte blocks the
// sizes take 1 block each for files 1 to 5, 2 each for 6 to 10, and so on up to 8 each for 36 to
// 40: 5 + 10 + ... + 40 = 180.
std::vector<HfsFile> manyFiles() {
    std::vector<HfsFile> files;
    for (int i = 1; i <= 40; ++i)
        files.push_back({":Many:File " + std::string(i < 10 ? "0" : "") + std::to_string(i), size_t(i) * 100});
    return files;
}

// Must stay in step with manyFiles(), in names, sizes and count.
std::vector<Listed> manyListed() {
    std::vector<Listed> files;
    for (int i = 1; i <= 40; ++i)
        files.push_back(file("File " + std::string(i < 10 ? "0" : "") + std::to_string(i), i * 100u));
    return files;
}

// Names in the catalog's order, which is the Macintosh's own: case and accents aside.
const HfsCase kDisks[] = {
    {"Hfs800K",
     819200,
     "Mac Disk",
     {":Docs", ":Docs:Old"},
     {{":Read Me", 1234}, {":Docs:Big/File", 5000}, {":Docs:Old:Note", 700}, {":Caf\x8E", 0}},
     {file("Caf\u00E9", 0), folder("Docs", {file("Big/File", 5000), folder("Old", {file("Note", 700)})}),
      file("Read Me", 1234)},
     // 1594 blocks of 512 bytes; the catalog and extents files take 12 each, the files 3 + 10 + 2.
     1555 * 512},
    // Enough files that the catalog's leaves are several nodes linked one to the next.
    {"Hfs1440K",
     1474560,
     "Big Floppy",
     {":Data", ":Many"},
     [] {
         std::vector<HfsFile> files{{":A", 1}, {":Data:Report", 300000}};
         for (const HfsFile& f : manyFiles()) files.push_back(f);
         return files;
     }(),
     {file("A", 1), folder("Data", {file("Report", 300000)}), folder("Many", manyListed())},
     // 2874 blocks of 512 bytes: 586 + 1 + 180 for the files, 22 for the extents file, and
     // 44 for the catalog, which has outgrown its first extent.
     2041 * 512},
};

// GoogleTest calls this to show a parameter in its messages, in place of a dump of the struct's
// bytes.
void PrintTo(const HfsCase& c, std::ostream* out) { *out << c.name; }

class HfsDiskTest : public ::testing::TestWithParam<HfsCase> {
protected:
    ScratchFolder scratch;
};

TEST_P(HfsDiskTest, ListingIsTheOneWrittenHereAndTheOneHfsutilsGives) {
    const HfsCase& c = GetParam();
    const std::string image = scratch / "disk.img";
    hfs_fixture::makeHfsImage(image, c.bytes, c.volume, c.folders, c.files);
    // The whole image is read into memory first, so the reader under test never touches the file
    // that hfsutils is asked about below.
    const ForeignReading reading = readImage(readFile(image));
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.system, DiskSystem::mac);
    EXPECT_EQ(reading.disk.volumeName, c.volume);
    EXPECT_EQ(listed(reading.disk.root), c.expected);
    EXPECT_EQ(reading.disk.freeBytes, c.freeBytes);

    // The same facts again, this time from hfsutils, so that a slip in the figures worked out by
    // hand cannot pass unnoticed.
    const hfs_fixture::HfsVolumeFacts facts = hfs_fixture::hmount(image);
    EXPECT_EQ(reading.disk.volumeName, facts.name);
    EXPECT_EQ(reading.disk.freeBytes, facts.freeBytes);
    expectHlsAgrees(image, reading.disk.root, ":");
}

INSTANTIATE_TEST_SUITE_P(Hfs, HfsDiskTest, ::testing::ValuesIn(kDisks),
                         [](const auto& info) { return std::string(info.param.name); });

// The fields of an hformat'ed disk a case spoils, found as the Macintosh would find them.
class HfsLayout {
public:
    // Keeps a reference, so put() changes the caller's string, which must outlive this object.
    explicit HfsLayout(std::string& image) : image_(image) {}
    uint32_t get(size_t at, int bytes) const {
        uint32_t value = 0;
        // HFS numbers are big-endian. The cast to uint8_t matters because a plain char of 0x80 or
        // more may be negative, and its sign bits would overwrite the bytes already gathered.
        for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<uint8_t>(image_[at + i]);
        return value;
    }
    void put(size_t at, uint32_t value, int bytes) {
        // Highest byte first: 1024 in two bytes is written as 4, then 0.
        for (int i = 0; i < bytes; ++i) image_[at + i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
    }
    // The master directory block follows the two 512-byte boot blocks.
    static constexpr size_t kMdb = 1024;
    // Byte offset of a catalog node: the first allocation block (counted in 512-byte sectors),
    // plus the start of the catalog's first extent times the allocation block size, plus 512 for
    // each node before it. Were these 5, 12 and 512, node 1 would lie at 2560 + 6144 + 512 = 9216.
    // Only the first extent is followed, so the node must lie within it.
    size_t node(uint32_t number) const {
        return get(kMdb + 0x1C, 2) * 512 + get(kMdb + 0x96, 2) * get(kMdb + 0x14, 4) + number * 512;
    }
    uint32_t firstLeaf() const { return get(node(0) + 24, 4); }
    // A node's record offsets are stored backwards from its end, two bytes each: record 0's at
    // byte 510, record 1's at 508. They count from the start of the node.
    size_t record(uint32_t leaf, size_t index) const { return node(leaf) + get(node(leaf) + 510 - 2 * index, 2); }
    // The catalog record of the folder of that name, with its fields after the key.
    size_t folderFields(const std::string& name) const {
        // A node begins with the number of the next one, and 0 ends the chain. Nothing here stops
        // a circular chain, so look a folder up before spoiling the links.
        for (uint32_t leaf = firstLeaf(); leaf != 0; leaf = get(node(leaf), 4)) {
            for (size_t i = 0; i < get(node(leaf) + 10, 2); ++i) {
                // The key's length byte does not count itself, and the fields after the key start
                // on an even offset. "Docs" has a key length of 10 (a spare byte, 4 for the
                // parent, 1 for the name's length, 4 for the name), so they start at (10 + 2) & ~1
                // = 12.
                const size_t at = record(leaf, i), fields = at + ((get(at, 1) + 2) & ~1u);
                // The length check rejects longer names that merely begin with this one, and kind
                // 1 rejects a file of the same name.
                if (image_.compare(at + 7, name.size(), name) == 0 && get(at + 6, 1) == name.size() &&
                    get(fields, 1) == 1)
                    return fields;
            }
        }
        // The failure is recorded but the caller goes on with offset 0, so its put() lands in the
        // boot blocks.
        ADD_FAILURE() << "no folder " << name;
        return 0;
    }

private:
    std::string& image_;
};

struct SpoiltCase {
    const char* name;
    void (*spoil)(std::string& image);
    const char* reason;
};

// Each reason pins down which check answers. The 33 MiB catalog also exceeds its extents, so the
// size limit has to be tested before them; 1 MiB stays under that limit yet is more than the whole
// disk.
const SpoiltCase kSpoilt[] = {
    {"CutShort", [](std::string& i) { i.resize(409600); }, "HFS volume is larger than the disk"},
    {"CatalogPastItsExtents", [](std::string& i) { HfsLayout(i).put(HfsLayout::kMdb + 0x92, 0x100000, 4); },
     "HFS catalog needs the extents overflow file"},
    {"CatalogOverThirtyTwoMiB", [](std::string& i) { HfsLayout(i).put(HfsLayout::kMdb + 0x92, 33u << 20, 4); },
     "HFS catalog is larger than 32 MiB"},
    {"CatalogExtentOutside", [](std::string& i) { HfsLayout(i).put(HfsLayout::kMdb + 0x96, 0xFFF0, 2); },
     "HFS catalog extent lies outside the volume"},
    {"HeaderNodeOfAnotherKind",
     [](std::string& i) {
         // Byte 8 of a node is its kind: 1 is a header node, 0 an index node.
         HfsLayout l(i);
         l.put(l.node(0) + 8, 0, 1);
     },
     "HFS catalog node 0 is not the header node"},
    {"NodesOfAnotherSize",
     [](std::string& i) {
         HfsLayout l(i);
         l.put(l.node(0) + 32, 1024, 2);
     },
     "HFS catalog nodes are not 512 bytes"},
    {"FirstLeafOutside",
     [](std::string& i) {
         // An 800K disk's catalog has only 12 nodes, numbered 0 to 11.
         HfsLayout l(i);
         l.put(l.node(0) + 24, 99, 4);
     },
     "HFS catalog node 99 is outside the catalog"},
    {"LeafLinkedToItself",
     [](std::string& i) {
         HfsLayout l(i);
         l.put(l.node(l.firstLeaf()), l.firstLeaf(), 4);
     },
     "HFS catalog leaf chain loops"},
    {"LeafOfAnotherKind",
     [](std::string& i) {
         HfsLayout l(i);
         l.put(l.node(l.firstLeaf()) + 8, 0, 1);
     },
     "HFS catalog node 1 is not a leaf node"},
    {"MoreRecordsThanFit",
     [](std::string& i) {
         // The offsets of 250 records would reach down to byte 510 - 2 * 249 = 12, inside the
         // node's own 14-byte descriptor.
         HfsLayout l(i);
         l.put(l.node(l.firstLeaf()) + 10, 250, 2);
     },
     "HFS catalog node 1 has its records out of place"},
    {"KeyTooShortForItsName",
     [](std::string& i) {
         // A key needs at least 6 bytes after its length: the spare byte, the parent's number and
         // the name's length.
         HfsLayout l(i);
         l.put(l.record(l.firstLeaf(), 0), 3, 1);
     },
     "HFS catalog node 1 holds a malformed record"},
    {"RecordOfNoKind",
     [](std::string& i) {
         HfsLayout l(i);
         l.put(l.folderFields("Docs"), 9, 1);
     },
     "HFS catalog node 1 holds a malformed record"},
    {"RootFolderMissing",
     [](std::string& i) {
         // Keys sort by parent number first, and the root folder's parent is 1, the lowest, so its
         // record is the first of the first leaf.
         HfsLayout l(i);
         l.put(l.record(l.firstLeaf(), 0) + 2, 7, 4);  // the root folder's parent
     },
     "HFS catalog has no root folder"},
    {"FolderInsideItself",
     [](std::string& i) {
         // Docs lies in folder 2, the root; once numbered 2 itself, going into it leads back to
         // the root.
         HfsLayout l(i);
         l.put(l.folderFields("Docs") + 6, 2, 4);  // its number made the root's
     },
     "HFS catalog reaches folder 2 twice"},
};

void PrintTo(const SpoiltCase& c, std::ostream* out) { *out << c.name; }

class SpoiltHfsDiskTest : public ::testing::TestWithParam<SpoiltCase> {
protected:
    // Runs once for the suite, so hfsutils makes the disk a single time. The bytes are kept in
    // memory because the scratch folder is local to this function.
    static void SetUpTestSuite() {
        ScratchFolder scratch;
        const std::string image = scratch / "disk.img";
        hfs_fixture::makeHfsImage(image, 819200, "Spoilt", {":Docs"}, {{":Docs:Letter", 2000}});
        good_ = new std::string(readFile(image));
    }
    static void TearDownTestSuite() { delete good_; }
    static std::string* good_;
};

std::string* SpoiltHfsDiskTest::good_ = nullptr;

TEST_P(SpoiltHfsDiskTest, IsDamagedWithTheReason) {
    // Shows that the disk reads well beforehand, so the damage can come only from the spoiling.
    // Each case alters its own copy and leaves good_ as it was for the next.
    ASSERT_EQ(readImage(*good_).verdict, ForeignVerdict::read);
    std::string image = *good_;
    GetParam().spoil(image);
    const ForeignReading reading = readImage(image);
    EXPECT_EQ(reading.verdict, ForeignVerdict::damaged);
    EXPECT_EQ(reading.reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Hfs, SpoiltHfsDiskTest, ::testing::ValuesIn(kSpoilt),
                         [](const auto& info) { return std::string(info.param.name); });

// 64 folders deep is read; the reader goes no deeper, so one more is damaged.
TEST(HfsDisk, FoldersNestedPastSixtyFourDeepAreDamaged) {
    ScratchFolder scratch;
    const std::string image = scratch / "deep.img";
    std::vector<std::string> folders;
    // The path is lengthened on each turn, giving ":F", ":F:F" and so on, parents before their
    // children, until there are 64.
    for (std::string path; folders.size() < 64;) folders.push_back(path += ":F");
    hfs_fixture::makeHfsImage(image, 819200, "Deep", folders, {});
    EXPECT_EQ(readImage(readFile(image)).verdict, ForeignVerdict::read);
    folders.push_back(folders.back() + ":F");
    hfs_fixture::makeHfsImage(image, 819200, "Deep", folders, {});
    EXPECT_EQ(readImage(readFile(image)).reason, "HFS folders nest too deep");
}

TEST(HfsDisk, OtherDisksAreNotHfs) {
    ScratchFolder scratch;
    makeImage(scratch / "pc.img", 1440, "PCDISK");
    EXPECT_EQ(readImage(readFile(scratch / "pc.img")).verdict, ForeignVerdict::notThisSystem);
    EXPECT_EQ(readImage(std::string(819200, '\0')).verdict, ForeignVerdict::notThisSystem);
    // Long enough to reach the directory block at 1024 but not to hold it all, and "BB" there is
    // not the HFS signature "BD".
    EXPECT_EQ(readImage(std::string(1100, 'B')).verdict, ForeignVerdict::notThisSystem);
    // MFS, the older Macintosh system, also has its directory block at 1024, but with another
    // signature.
    EXPECT_EQ(readImage(mfs_writer::writeMfsDisk({"Old Mac", {{"System", 1000, 0}}})).verdict,
              ForeignVerdict::notThisSystem);
    // The signature alone, with allocation blocks of no size.
    hfs_fixture::makeHfsImage(scratch / "hfs.img", 819200, "Almost", {}, {});
    std::string almost = readFile(scratch / "hfs.img");
    // A zero block size must give notThisSystem, not damaged, even though the signature is right.
    HfsLayout(almost).put(HfsLayout::kMdb + 0x14, 0, 4);
    EXPECT_EQ(readImage(almost).verdict, ForeignVerdict::notThisSystem);
}

}  // namespace
