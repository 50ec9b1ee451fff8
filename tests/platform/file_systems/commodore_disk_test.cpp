// SPDX-License-Identifier: MIT
// Commodore images made by cc1541, read and compared with listings written by hand, which
// cc1541 and floptool (independent readers) confirm; the same images with their directory
// broken, and disks of the same sizes that are not Commodore's.
#include "platform/file_systems/commodore_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/commodore_images.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"

namespace {

using namespace commodore_test;
using drive_test::ScratchFolder;

constexpr uint64_t kBlockBytes = 254;

// Where the sectors of the directory tracks start: 17 tracks of 21 sectors before track 18,
// 39 tracks of 40 before track 40 of a 1581.
constexpr size_t kTrack18 = 357 * 256;
constexpr size_t kTrack40 = 39 * 40 * 256;

struct ExpectedFile {
    std::string name;
    uint64_t blocks;
};

struct ReadCase {
    const char* name;
    const char* image;  // its extension tells cc1541 the drive
    std::string options;
    std::vector<CommodoreFile> files;
    std::string appended;        // error bytes or missing tracks after cc1541's image
    const char* floptoolFormat;  // null where floptool cannot list the fixture
    std::string diskName;
    std::vector<ExpectedFile> listed;
    uint64_t blocksFree;
    uint64_t cc1541ExtraFree;           // what cc1541 counts that a Commodore drive does not
    void (*fixUp)(std::string& image);  // null for cc1541's image as it stands
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// cc1541 keeps the free counts of side 2 in 53/0 from 0xDD, where a 1571 keeps them in 18/0
// (53/0 holds only their bitmaps); they are moved to where a 1571 has them.
void moveSide2FreeCounts(std::string& image) {
    constexpr size_t kTrack53 = (683 + 357) * 256, kCounts = 0xDD;
    image.replace(kTrack18 + kCounts, 35, image.substr(kTrack53 + kCounts, 35));
    image.replace(kTrack53 + kCounts, 35, std::string(35, '\0'));
}

const std::vector<CommodoreFile> kTwoFiles = {{"game", "PRG", 1000}, {"notes", "SEQ", 600}};
const std::vector<ExpectedFile> kTwoListed = {{"GAME.PRG", 4}, {"NOTES.SEQ", 3}};

// Twelve entries fill the first directory sector and go on into the next; the file left
// open (a "splat" file) holds its block but is not listed. cc1541 takes #5c and #5e as the
// PETSCII codes of the pound sign and the up arrow.
const ReadCase kReadCases[] = {
    {"D64",
     "disk.d64",
     "-i 'gd 2a'",
     {{"game", "PRG", 1000},
      {"notes", "SEQ", 600},
      {"hiscore", "USR", 508},
      {"records", "REL", 254},
      {"level1", "PRG", 100},
      {"level2", "PRG", 100},
      {"level3", "PRG", 100},
      {"level4", "PRG", 100},
      {"level5", "PRG", 100},
      {"gone", "DEL", 254},
      {"unsaved", "PRG", 254, "-O"},
      {"pound#5cup#5e", "PRG", 2000}},
     "",
     nullptr,
     "GAME DISK",
     {{"GAME.PRG", 4},
      {"NOTES.SEQ", 3},
      {"HISCORE.USR", 2},
      {"RECORDS.REL", 1},
      {"LEVEL1.PRG", 1},
      {"LEVEL2.PRG", 1},
      {"LEVEL3.PRG", 1},
      {"LEVEL4.PRG", 1},
      {"LEVEL5.PRG", 1},
      {"GONE.DEL", 1},
      {"POUND\u00A3UP\u2191.PRG", 8}},
     664 - 25,
     0,
     nullptr},
    {"D64WithErrorBytes", "disk.d64", "", kTwoFiles, std::string(683, '\x01'), "d64", "GAME DISK", kTwoListed, 664 - 7,
     0, nullptr},
    // Only tracks 1-35 count as free, as on a 1541.
    {"D64FortyTracksSpeedDos", "disk.d64", "-4", kTwoFiles, "", "d64", "GAME DISK", kTwoListed, 664 - 7, 0, nullptr},
    {"D64FortyTracksDolphinDosWithErrorBytes", "disk.d64", "-5", kTwoFiles, std::string(768, '\x01'), "d64",
     "GAME DISK", kTwoListed, 664 - 7, 0, nullptr},
    {"D64FortyTwoTracks", "disk.d64", "-4", kTwoFiles, std::string(2 * 17 * 256, '\0'), "d64", "GAME DISK", kTwoListed,
     664 - 7, 0, nullptr},
    // The first file fills side 1 and goes on onto side 2, which floptool does not read.
    // cc1541 leaves track 53 free but for its BAM sector, where a 1571 counts all of it as used.
    {"D71",
     "disk.d71",
     "",
     {{"big", "PRG", 200000}, {"two", "USR", 600}},
     "",
     nullptr,
     "DOUBLE",
     {{"BIG.PRG", 788}, {"TWO.USR", 3}},
     2 * 664 - 791,
     18,
     moveSide2FreeCounts},
    // Past track 40, whose free counts are kept in the second BAM sector.
    {"D81",
     "disk.d81",
     "",
     {{"big1", "PRG", 200000},
      {"big2", "PRG", 200000},
      {"big3", "PRG", 200000},
      {"rel", "REL", 600},
      {"notes", "SEQ", 1000}},
     std::string(3200, '\x01'),
     nullptr,
     "EIGHTY",
     {{"BIG1.PRG", 788}, {"BIG2.PRG", 788}, {"BIG3.PRG", 788}, {"REL.REL", 3}, {"NOTES.SEQ", 4}},
     79 * 40 - 2371,
     0,
     nullptr},
};

// The hand-written listing as the oracles give it: name and type apart, blocks.
std::vector<ListedFile> asListed(const std::vector<ExpectedFile>& expected) {
    std::vector<ListedFile> files;
    for (const ExpectedFile& e : expected) {
        const size_t dot = e.name.rfind('.');
        files.push_back({e.name.substr(0, dot), e.name.substr(dot + 1), e.blocks});
    }
    return files;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

ForeignReading readImage(const std::string& bytes) {
    MemorySource source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return readCommodoreDisk(source);
}

class CommodoreReadTest : public ::testing::TestWithParam<ReadCase> {
protected:
    void SetUp() override {
        if (!installed("cc1541")) GTEST_SKIP() << "needs cc1541";
    }
    ScratchFolder scratch;
};

TEST_P(CommodoreReadTest, ListsNamesTypesBlocksAndFreeAsTheOraclesDo) {
    const ReadCase& c = GetParam();
    const std::string image = scratch / c.image;
    ASSERT_TRUE(makeCommodoreImage(image, lowerCase(c.diskName), c.files, c.options));

    const CommodoreListing byCc1541 = cc1541Listing(image);
    ASSERT_TRUE(byCc1541.ok);
    EXPECT_EQ(byCc1541.diskName, c.diskName);
    EXPECT_EQ(byCc1541.files, asListed(c.listed));
    EXPECT_EQ(byCc1541.blocksFree, c.blocksFree + c.cc1541ExtraFree);
    if (c.floptoolFormat != nullptr && installed("floptool")) {
        const CommodoreListing byFloptool = floptoolListing(image, c.floptoolFormat);
        ASSERT_TRUE(byFloptool.ok);
        EXPECT_EQ(byFloptool.diskName, c.diskName);
        EXPECT_EQ(byFloptool.files, asListed(c.listed));
    }

    std::string bytes = readFile(image);
    if (c.fixUp != nullptr) c.fixUp(bytes);
    const ForeignReading reading = readImage(bytes + c.appended);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.system, DiskSystem::c64);
    EXPECT_EQ(reading.disk.volumeName, c.diskName);
    ASSERT_EQ(reading.disk.root.size(), c.listed.size());
    for (size_t i = 0; i < c.listed.size(); ++i) {
        const ForeignEntry& entry = reading.disk.root[i];
        EXPECT_EQ(entry.name, c.listed[i].name);
        EXPECT_EQ(entry.size, c.listed[i].blocks * kBlockBytes) << entry.name;
        EXPECT_FALSE(entry.folder);
        EXPECT_FALSE(entry.modified.known());
    }
    EXPECT_EQ(reading.disk.freeBytes, c.blocksFree * kBlockBytes);
}

INSTANTIATE_TEST_SUITE_P(Images, CommodoreReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Patch {
    size_t offset;
    std::vector<uint8_t> bytes;
};

struct DamagedCase {
    const char* name;
    const char* image;
    std::vector<Patch> patches;
    const char* reason;
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

// cc1541 puts the twelve entries in 18/1 and 18/4 of a D64, in 40/3 and 40/4 of a D81.
const DamagedCase kDamagedCases[] = {
    {"SectorLinksToItself", "disk.d64", {{kTrack18 + 256, {18, 1}}}, "directory track 18 chain loops"},
    {"SecondSectorLinksBackToFirst", "disk.d64", {{kTrack18 + 4 * 256, {18, 1}}}, "directory track 18 chain loops"},
    {"LinkPastTheSectorsOfTrack18",
     "disk.d64",
     {{kTrack18 + 256, {18, 25}}},
     "directory sector 18/25 is outside the disk"},
    {"LinkPastTheLastTrack", "disk.d64", {{kTrack18 + 256, {36, 0}}}, "directory sector 36/0 is outside the disk"},
    {"FirstSectorPastTrack18", "disk.d64", {{kTrack18, {18, 19}}}, "directory sector 18/19 is outside the disk"},
    {"D81SectorLinksToItself", "disk.d81", {{kTrack40 + 3 * 256, {40, 3}}}, "directory track 40 chain loops"},
    {"D81LinkPastTrack80", "disk.d81", {{kTrack40 + 3 * 256, {81, 0}}}, "directory sector 81/0 is outside the disk"},
};

std::vector<CommodoreFile> twelveFiles() {
    std::vector<CommodoreFile> files;
    for (int i = 0; i < 12; ++i) files.push_back({"file" + std::to_string(i), "PRG", 300});
    return files;
}

std::string patched(std::string image, const std::vector<Patch>& patches) {
    for (const Patch& p : patches) std::copy(p.bytes.begin(), p.bytes.end(), image.begin() + p.offset);
    return image;
}

class CommodoreDamagedTest : public ::testing::TestWithParam<DamagedCase> {
protected:
    void SetUp() override {
        if (!installed("cc1541")) GTEST_SKIP() << "needs cc1541";
    }
    ScratchFolder scratch;
};

TEST_P(CommodoreDamagedTest, BrokenDirectoryChainIsDamagedWithItsReason) {
    const DamagedCase& c = GetParam();
    const std::string image = scratch / c.image;
    ASSERT_TRUE(makeCommodoreImage(image, "broken", twelveFiles()));
    ASSERT_EQ(cc1541Listing(image).files.size(), 12u);
    const ForeignReading reading = readImage(patched(readFile(image), c.patches));
    EXPECT_EQ(reading.verdict, ForeignVerdict::damaged);
    EXPECT_EQ(reading.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Images, CommodoreDamagedTest, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CommodoreOtherDiskTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
};

TEST_F(CommodoreOtherDiskTest, BlankDisksOfCommodoreSizesAreNotCommodore) {
    for (const size_t size : {174848u, 175531u, 196608u, 349696u, 819200u})
        EXPECT_EQ(readImage(std::string(size, '\0')).verdict, ForeignVerdict::notThisSystem) << size;
}

// An 800 KB FAT disk has a 1581's size; a 171 KB one cut to a 1541's.
TEST_F(CommodoreOtherDiskTest, FatDisksOfCommodoreSizesAreNotCommodore) {
    drive_test::makeImage(scratch / "d81.img", 800, "PCDISK");
    drive_test::addFile(scratch, scratch / "d81.img", "README.TXT", 500000);
    drive_test::makeImage(scratch / "d64.img", 171, "PCDISK");
    drive_test::addFile(scratch, scratch / "d64.img", "README.TXT", 150000);
    EXPECT_EQ(readImage(readFile(scratch / "d81.img")).verdict, ForeignVerdict::notThisSystem);
    EXPECT_EQ(readImage(readFile(scratch / "d64.img").substr(0, 174848)).verdict, ForeignVerdict::notThisSystem);
}

// A header whose directory link leaves the directory track, or whose DOS version is not a
// 1541's, is no 1541 header; nor is a disk a byte longer than a D64.
TEST_F(CommodoreOtherDiskTest, D64WhoseHeaderIsNoneOrWhoseSizeIsOffIsNotCommodore) {
    if (!installed("cc1541")) GTEST_SKIP() << "needs cc1541";
    ASSERT_TRUE(makeCommodoreImage(scratch / "disk.d64", "almost", kTwoFiles));
    const std::string image = readFile(scratch / "disk.d64");
    ASSERT_EQ(readImage(image).verdict, ForeignVerdict::read);
    EXPECT_EQ(readImage(patched(image, {{kTrack18, {17}}})).verdict, ForeignVerdict::notThisSystem);
    EXPECT_EQ(readImage(patched(image, {{kTrack18 + 2, {'D'}}})).verdict, ForeignVerdict::notThisSystem);
    EXPECT_EQ(readImage(image + '\x01').verdict, ForeignVerdict::notThisSystem);
}

}  // namespace
