// SPDX-License-Identifier: MIT
// ProDOS volumes made by the test writer, in block order and DOS order, 140K and 800K: their
// trees as floptool (MAME's ProDOS reader) lists them, then as ours reads them; broken
// trees, and disks that are no ProDOS volume.
#include "platform/file_systems/prodos_disk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "tests/support/apple2_disk_writer.h"
#include "tests/support/case_names.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/prodos_floptool.h"

namespace {

using namespace apple2_disk;

// The reader sees only raw bytes and a length, with no file name or extension, so it has to work
// out from the content whether sectors lie in block order or DOS order.
ForeignReading readImage(const Bytes& image) {
    MemorySource source(image.data(), image.size());
    return readProdosDisk(source);
}

void save(const std::string& path, const Bytes& image) {
    drive_test::writeFile(path, std::string(image.begin(), image.end()));
}

// Leaving out the stamp leaves a ProdosStamp at its defaults; the date check on HELLO below relies
// on what the writer makes of that.
ProdosFile file(const std::string& name, uint32_t size, ProdosStamp modified = {}) {
    ProdosFile f;
    f.name = name;
    f.size = size;
    f.modified = modified;
    return f;
}

ProdosFile folder(const std::string& name, std::vector<ProdosFile> children) {
    ProdosFile f;
    f.name = name;
    f.folder = true;
    f.children = std::move(children);
    return f;
}

// The two forks have separate sizes, but a listing shows only the data fork: ICON with 700 and
// 1234 bytes is expected as "ICON 700".
ProdosFile forked(const std::string& name, uint32_t dataSize, uint32_t resourceSize) {
    ProdosFile f = file(name, dataSize);
    f.resourceSize = resourceSize;
    return f;
}

// The sizes cover the ways a file takes blocks. HELLO's 300 bytes fit one block; CHESS needs 10
// data blocks and an index block; BIG.DATA needs 137 and an index; the empty GO still takes one.
// Changing a size moves the blocks after it, which the damage cases and kSampleUsedBlocks count
// on.
std::vector<ProdosFile> sampleTree() {
    return {file("HELLO", 300), folder("GAMES", {file("CHESS", 5000), file("GO", 0, {2003, 2, 28, 23, 59})}),
            forked("ICON", 700, 1234), file("BIG.DATA", 70000)};
}

// Folders come with a slash and no size, directly followed by their children under the full path.
// Both floptool's listing and the reader's are held to these lines, so the order matters.
const std::vector<std::string> kSampleLines{"HELLO 300",  "GAMES/",   "GAMES/CHESS 5000",
                                            "GAMES/GO 0", "ICON 700", "BIG.DATA 70000"};
// Boot 0-1, volume directory 2-5, bitmap 6, HELLO 7, GAMES 8 with CHESS 9-19 and GO 20,
// ICON 21 with its data fork 22-24 and resource fork 25-28, BIG.DATA 29-166.
constexpr uint64_t kSampleUsedBlocks = 167;

// The 800K sample adds a folder of 14 files, whose directory takes a second block.
std::vector<ProdosFile> largeTree() {
    std::vector<ProdosFile> tree = sampleTree();
    std::vector<ProdosFile> many;
    // A directory block has room for 13 entries of 39 bytes after its 4 bytes of links, and the
    // folder's header takes the first, so F13 and F14 fall into the second block. At 1 to 14
    // bytes, each file takes a single block.
    for (uint32_t i = 1; i <= 14; ++i) many.push_back(file("F" + std::to_string(i), i));
    tree.push_back(folder("MANY", many));
    return tree;
}

std::vector<std::string> largeLines() {
    std::vector<std::string> lines = kSampleLines;
    lines.push_back("MANY/");
    for (int i = 1; i <= 14; ++i) lines.push_back("MANY/F" + std::to_string(i) + " " + std::to_string(i));
    return lines;
}

// 14 seedlings and the folder's two blocks.
constexpr uint64_t kLargeUsedBlocks = kSampleUsedBlocks + 16;

// Seconds are left out because ProDOS keeps times to the minute.
std::string stampOf(const ForeignTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

// This checks the test's own writer, not the reader: an independent program has to find the same
// trees in its images. Without floptool it is skipped, and the other tests still compare the
// reader with the same expected lines.
TEST(ProdosDiskFixture, AgreesWithFloptool) {
    if (!floptoolPresent()) GTEST_SKIP() << "floptool (mame-tools) is not installed";
    drive_test::ScratchFolder scratch;
    const Bytes blocks = prodosDisk("MYDISK", 280, sampleTree());
    save(scratch / "disk.po", blocks);
    save(scratch / "disk.do", toDosOrder(blocks));
    save(scratch / "large.po", prodosDisk("LARGE", 1600, largeTree()));

    const ProdosTreeLines small = floptoolListingOf140K(scratch / "disk.po", scratch / "padded.img");
    EXPECT_EQ(small.volumeName, "MYDISK");
    EXPECT_EQ(small.lines, kSampleLines);
    floptoolToProdosOrder(scratch / "disk.do", scratch / "converted.po");
    // Compared inside EXPECT_TRUE so that a mismatch prints the message below and not two binary
    // images of 143360 bytes.
    EXPECT_TRUE(readFile(scratch / "converted.po") == readFile(scratch / "disk.po"))
        << "the writer's DOS order is not floptool's";
    const ProdosTreeLines large = floptoolProdosListing("apple_gcr", scratch / "large.po");
    EXPECT_EQ(large.volumeName, "LARGE");
    EXPECT_EQ(large.lines, largeLines());
}

struct OrderCase {
    const char* name;
    // Takes an image in block order and returns it in the order under test. A plain function
    // pointer is enough, since the lambda in kOrders captures nothing.
    Bytes (*arrange)(const Bytes& blockOrder);
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside
// OrderCase.
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

const OrderCase kOrders[] = {{"BlockOrder", [](const Bytes& b) { return b; }}, {"DosOrder", toDosOrder}};

class ProdosOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ProdosOrderTest, FloppyListsItsTreeSizesDatesAndFreeBlocks) {
    const ForeignReading reading = readImage(GetParam().arrange(prodosDisk("MYDISK", 280, sampleTree())));
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    const ForeignDisk& disk = reading.disk;
    EXPECT_EQ(disk.system, DiskSystem::apple2);
    EXPECT_EQ(disk.volumeName, "MYDISK");
    EXPECT_EQ(treeLines(disk.root), kSampleLines);
    // 280 blocks less the 167 in use leave 113, or 57856 bytes. The bitmap, both boot blocks and
    // the index blocks count as used.
    EXPECT_EQ(disk.freeBytes, (280 - kSampleUsedBlocks) * 512);
    ASSERT_EQ(disk.root.size(), 4u);
    EXPECT_TRUE(disk.root[1].folder);
    EXPECT_EQ(stampOf(disk.root[0].modified), "1989-09-17 14:05");
    ASSERT_EQ(disk.root[1].children.size(), 2u);
    // ProDOS keeps the year in seven bits without a century, so GO's date checks that a year after
    // 1999 comes back whole.
    EXPECT_EQ(stampOf(disk.root[1].children[1].modified), "2003-02-28 23:59");
}

// Each broken tree, in either order, with where its block-ordered image is broken.
struct DamageCase {
    const char* name;
    // Edits the image while it is still in block order, so that an offset is simply the block
    // number times 512 plus the place in the block.
    void (*damage)(Bytes& blocks);
    const char* reason;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// ProDOS words are stored low byte first: 5000, or 0x1388, becomes 88 13. Nothing checks the
// range, so both bytes have to lie inside the image.
void put16(Bytes& image, size_t at, uint16_t value) {
    image[at] = static_cast<uint8_t>(value);
    image[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Entry slot of the volume directory's key block (the header is slot 0): HELLO 1, GAMES 2,
// ICON 3, BIG.DATA 4.
size_t rootEntry(size_t slot) { return 2 * 512 + 4 + slot * 0x27; }
constexpr size_t kKeyPointer = 0x11;
constexpr size_t kVolumeHeader = 2 * 512 + 4;

// Block numbers come from the layout of sampleTree: 8 is GAMES, 7 is HELLO's data, and 280 is the
// first block past a volume of 0 to 279. Bytes 2 and 3 of a directory block link to the next one,
// so writing 2 there in block 3 closes a ring. A folder leading back to block 2 has to be reported
// as a loop, not as folders nested too deep.
const DamageCase kDamages[] = {
    {"FolderKeyPastTheVolume", [](Bytes& b) { put16(b, rootEntry(2) + kKeyPointer, 5000); },
     "ProDOS directory block 5000 is outside the volume"},
    {"VolumeDirectoryChainLoops", [](Bytes& b) { put16(b, 3 * 512 + 2, 2); }, "ProDOS directory chain loops"},
    {"FolderLeadsBackToTheVolumeDirectory", [](Bytes& b) { put16(b, rootEntry(2) + kKeyPointer, 2); },
     "ProDOS directory chain loops"},
    {"FolderChainLoops", [](Bytes& b) { put16(b, 8 * 512 + 2, 8); }, "ProDOS directory chain loops"},
    {"FolderKeyIsAFile", [](Bytes& b) { put16(b, rootEntry(2) + kKeyPointer, 7); },
     "ProDOS directory block 7 has no directory header"},
    {"ForkedFileKeyPastTheVolume", [](Bytes& b) { put16(b, rootEntry(3) + kKeyPointer, 9999); },
     "ProDOS extended key block 9999 is outside the volume"},
    {"BitmapPastTheVolume", [](Bytes& b) { put16(b, kVolumeHeader + 0x23, 280); },
     "ProDOS volume bitmap is outside the volume"},
    {"VolumeLargerThanItsImage", [](Bytes& b) { put16(b, kVolumeHeader + 0x25, 1600); },
     "ProDOS volume of 1600 blocks is larger than its image of 280"},
};

class ProdosDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ProdosDamageTest, IsDamagedWithItsReasonInEitherOrder) {
    Bytes blocks = prodosDisk("MYDISK", 280, sampleTree());
    // The damage has to come before the reordering below, because its offsets hold in block order
    // only. The reason must then be the same in both orders, block number included.
    GetParam().damage(blocks);
    for (const OrderCase& order : kOrders) {
        const ForeignReading reading = readImage(order.arrange(blocks));
        EXPECT_EQ(reading.verdict, ForeignVerdict::damaged) << order.name;
        EXPECT_EQ(reading.reason, GetParam().reason) << order.name;
    }
}

// The last argument makes the suffix of each test's name. GoogleTest wants suffixes that are
// unique and free of blanks and punctuation, which the name fields keep to.
INSTANTIATE_TEST_SUITE_P(Orders, ProdosOrderTest, ::testing::ValuesIn(kOrders), CasesNamedAsPrinted());
INSTANTIATE_TEST_SUITE_P(Trees, ProdosDamageTest, ::testing::ValuesIn(kDamages), CasesNamedAsPrinted());

TEST(ProdosDisk, LargeVolumeFollowsADirectoryOverTwoBlocks) {
    const ForeignReading reading = readImage(prodosDisk("LARGE", 1600, largeTree()));
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.volumeName, "LARGE");
    EXPECT_EQ(treeLines(reading.disk.root), largeLines());
    // 1600 less 183 blocks leaves 1417, or 725504 bytes.
    EXPECT_EQ(reading.disk.freeBytes, (1600 - kLargeUsedBlocks) * 512);
}

// GS/OS marks lower-case letters in a word that was the version bytes (the volume's, two of
// its reserved bytes), flagged by its top bit; without the flag they are a version.
TEST(ProdosDisk, NamesKeepTheLowerCaseGsOsMarks) {
    Bytes blocks = prodosDisk("MYDISK", 280, sampleTree());
    // Below the flag, 0x4000 stands for the first letter, 0x2000 for the second and so on down.
    // Here letters 2, 4, 5 and 6 are marked, which turns MYDISK into MyDisk.
    put16(blocks, 2 * 512 + 0x1A, 0x8000 | 0x2000 | 0x0800 | 0x0400 | 0x0200);
    put16(blocks, rootEntry(1) + 0x1C, 0x8000 | 0x2000 | 0x1000 | 0x0800 | 0x0400);
    // The second letter's bit is set but the flag is not, so GAMES has to stay in capitals.
    put16(blocks, rootEntry(2) + 0x1C, 0x2000);
    const ForeignReading reading = readImage(blocks);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.volumeName, "MyDisk");
    EXPECT_EQ(reading.disk.root[0].name, "Hello");
    EXPECT_EQ(reading.disk.root[1].name, "GAMES");
}

std::vector<ProdosFile> nestedFolders(int depth) {
    std::vector<ProdosFile> tree{file("LEAF", 1)};
    // Builds from the inside out: the tree so far becomes the only child of a new folder. Depth 2
    // gives D2 holding LEAF, then D1 holding D2.
    for (int level = depth; level >= 1; --level) tree = {folder("D" + std::to_string(level), tree)};
    return tree;
}

// The limit counts levels, not letters: the path from /D1 to /D32 is 119 characters long and still
// reads, while one more level is damage.
TEST(ProdosDisk, FoldersNestAsDeepAsAPathnameAllowsAndNoDeeper) {
    const ForeignReading deepest = readImage(prodosDisk("DEEP", 280, nestedFolders(32)));
    ASSERT_EQ(deepest.verdict, ForeignVerdict::read) << deepest.reason;
    // Follows the first child down until it is no longer a folder. That stops at the folder
    // holding LEAF, which shows that no level was lost.
    const ForeignEntry* inner = &deepest.disk.root[0];
    while (!inner->children.empty() && inner->children[0].folder) inner = &inner->children[0];
    EXPECT_EQ(inner->name, "D32");
    const ForeignReading tooDeep = readImage(prodosDisk("DEEP", 280, nestedFolders(33)));
    EXPECT_EQ(tooDeep.verdict, ForeignVerdict::damaged);
    EXPECT_EQ(tooDeep.reason, "ProDOS folders nest too deep");
}

Bytes fileBytes(const std::string& path) {
    const std::string text = readFile(path);
    return Bytes(text.begin(), text.end());
}

TEST(ProdosDisk, OtherDisksAreNotProdos) {
    drive_test::ScratchFolder scratch;
    drive_test::makeImage(scratch / "fat140.img", 140);
    drive_test::makeImage(scratch / "fat800.img", 800);
    Bytes noise(kFloppyBytes);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(1983);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    Bytes badName = prodosDisk("MYDISK", 280, sampleTree());
    badName[kVolumeHeader + 1] = '1';  // a name starts with a letter
    // A foreign disk has to be turned down as not ProDOS, never called damaged. DOS 3.3 is tried
    // in both sector orders because the reader accepts both. The image of two blocks ends just
    // where the volume directory would begin, and the empty one has no bytes at all.
    const std::pair<const char*, Bytes> disks[] = {
        {"zeros 140K", Bytes(kFloppyBytes)},
        {"zeros 800K", Bytes(819200)},
        {"noise", noise},
        {"PC FAT 140K", fileBytes(scratch / "fat140.img")},
        {"PC FAT 800K", fileBytes(scratch / "fat800.img")},
        {"DOS 3.3", dos33Disk({{"HELLO", 0x02, 2}})},
        {"DOS 3.3 in ProDOS order", toProdosOrder(dos33Disk({{"HELLO", 0x02, 2}}))},
        {"volume name of no ProDOS name", badName},
        {"two blocks", Bytes(1024)},
        {"empty", Bytes()},
    };
    for (const auto& [name, image] : disks) EXPECT_EQ(readImage(image).verdict, ForeignVerdict::notThisSystem) << name;
}

}  // namespace
