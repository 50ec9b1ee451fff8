// SPDX-License-Identifier: MIT
// 400K MFS disks from the test's own writer, read as the first Macintosh would. No tool a
// test can run reads MFS (hfsutils knows HFS alone, floptool has no MFS), so these disks are
// checked against the layout Apple published and the listing written here, not an oracle.
#include "platform/file_systems/mfs_disk.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/drive_test_support.h"
#include "tests/support/foreign_listing.h"
#include "tests/support/hfs_fixture.h"
#include "tests/support/mfs_disk_writer.h"

namespace {

using foreign_listing::file;
using foreign_listing::listed;
using foreign_listing::Listed;
using mfs_writer::MfsFile;
using mfs_writer::MfsVolume;

ForeignReading readImage(const std::string& bytes) {
    MemorySource disk(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return readMfsDisk(disk);
}

constexpr uint32_t kSeptember1989 = 2703486600u;  // 1989-09-01 08:30:00

// Twenty letters of 72-byte entries, seven to a directory sector, spread the directory over
// four of its sectors.
MfsVolume sampleVolume() {
    MfsVolume volume{"Sys 3.2 Caf\x8E", {{"System", 40000, kSeptember1989}, {"Empty", 0, kSeptember1989}}};
    volume.files.push_back({"Note/Draft \xA5 1", 3000, 0});
    for (int i = 1; i <= 20; ++i) volume.files.push_back({"Letter to the Bank " + std::to_string(i + 10), 100, 1});
    return volume;
}

TEST(MfsDisk, FlatListingNamesSizesDatesAndFreeAsWrittenHere) {
    const ForeignReading reading = readImage(mfs_writer::writeMfsDisk(sampleVolume()));
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.system, DiskSystem::mac);
    EXPECT_EQ(reading.disk.volumeName, "Sys 3.2 Caf\u00E9");
    std::vector<Listed> expected{file("System", 40000), file("Empty", 0), file("Note/Draft \u2022 1", 3000)};
    for (int i = 11; i <= 30; ++i) expected.push_back(file("Letter to the Bank " + std::to_string(i), 100));
    EXPECT_EQ(listed(reading.disk.root), expected);
    // 391 blocks of 1 KB, less 40 + 0 + 3 + 20 for the files.
    EXPECT_EQ(reading.disk.freeBytes, 328u * 1024);
    const ForeignTime& t = reading.disk.root[0].modified;
    EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}), (std::array{1989, 9, 1, 8, 30, 0}));
    EXPECT_FALSE(reading.disk.root[2].modified.known());
}

TEST(MfsDisk, EmptyDirectoryIsAnEmptyListing) {
    const ForeignReading reading = readImage(mfs_writer::writeMfsDisk({"Blank", {}}));
    ASSERT_EQ(reading.verdict, ForeignVerdict::read);
    EXPECT_TRUE(reading.disk.root.empty());
    EXPECT_EQ(reading.disk.freeBytes, 391u * 1024);
}

void putBig(std::string& disk, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) disk[at + i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
}

TEST(MfsDisk, DirectoryPastTheDiskOrAnEntryPastItsSectorIsDamaged) {
    std::string past = mfs_writer::writeMfsDisk(sampleVolume());
    putBig(past, mfs_writer::kMasterBlockAt + 14, 790, 2);  // 12 sectors from 790 of 800
    EXPECT_EQ(readImage(past).reason, "MFS directory runs past the disk");
    EXPECT_EQ(readImage(mfs_writer::writeMfsDisk(sampleVolume()).substr(0, 4096)).reason,
              "MFS directory runs past the disk");

    // Two entries of 200-byte names share the first sector; the second's name made longer
    // than the sector has room for.
    const std::string longName(200, 'n');
    std::string overrun = mfs_writer::writeMfsDisk({"Long", {{longName, 10, 0}, {longName, 10, 0}}});
    ASSERT_EQ(readImage(overrun).verdict, ForeignVerdict::read);
    overrun[mfs_writer::kDirectoryAt + 252 + 50] = static_cast<char>(255);
    const ForeignReading reading = readImage(overrun);
    EXPECT_EQ(reading.verdict, ForeignVerdict::damaged);
    EXPECT_EQ(reading.reason, "MFS directory entry runs past its sector");
}

// Nine entries of one-letter names to each of 7300 sectors: more files than the reader holds.
TEST(MfsDisk, DirectoryOfMoreThan65536FilesIsRefused) {
    std::string huge = mfs_writer::writeMfsDisk({"Huge", {}});
    putBig(huge, mfs_writer::kMasterBlockAt + 16, 7300, 2);
    huge.resize(mfs_writer::kDirectoryAt + 7300 * 512, '\0');
    for (size_t sector = 0; sector < 7300; ++sector) {
        for (size_t entry = 0; entry < 9; ++entry) {
            const size_t at = mfs_writer::kDirectoryAt + sector * 512 + entry * 52;
            huge[at] = static_cast<char>(0x80);
            huge[at + 50] = 1;
            huge[at + 51] = 'f';
        }
    }
    EXPECT_EQ(readImage(huge).reason, "MFS directory holds more than 65536 files");
}

TEST(MfsDisk, OtherDisksAreNotMfs) {
    drive_test::ScratchFolder scratch;
    drive_test::makeImage(scratch / "pc.img", 360, "PCDISK");
    EXPECT_EQ(readImage(readFile(scratch / "pc.img")).verdict, ForeignVerdict::notThisSystem);
    EXPECT_EQ(readImage(std::string(409600, '\0')).verdict, ForeignVerdict::notThisSystem);
    hfs_fixture::makeHfsImage(scratch / "hfs.img", 819200, "Newer", {}, {});
    EXPECT_EQ(readImage(readFile(scratch / "hfs.img")).verdict, ForeignVerdict::notThisSystem);
    // The signature alone, with allocation blocks of no size.
    std::string almost = mfs_writer::writeMfsDisk(sampleVolume());
    putBig(almost, mfs_writer::kMasterBlockAt + 20, 0, 4);
    EXPECT_EQ(readImage(almost).verdict, ForeignVerdict::notThisSystem);
}

}  // namespace
