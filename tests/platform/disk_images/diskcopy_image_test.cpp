// SPDX-License-Identifier: MIT
// DiskCopy 4.2 images from the test's own writer around HFS disks hformat made. Each written
// image is checked without our reader: floptool (MAME) converts an 800K one back to raw
// sectors, which must be the disk wrapped, and hls reads the data part with the header cut
// off. floptool ignores the checksum, which the writer works out from the published rule.
#include "platform/disk_images/diskcopy_image.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/disk_images/sector_containers.h"
#include "platform/file_systems/hfs_disk.h"
#include "tests/support/diskcopy_writer.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/foreign_listing.h"
#include "tests/support/hfs_fixture.h"

namespace {

using namespace drive_test;
using diskcopy_writer::wrapInDiskCopy;
using foreign_listing::file;
using foreign_listing::folder;
using foreign_listing::listed;
using foreign_listing::Listed;

UnwrappedSectors unwrap(const std::string& bytes) {
    return unwrapSectorContainer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string asText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class DiskCopyTest : public ::testing::Test {
protected:
    // An 800K HFS disk and its DiskCopy image, both checked by the independent readers.
    void SetUp() override {
        hfs_fixture::makeHfsImage(raw, 819200, "Wrapped", {":Apps"}, {{":Apps:Paint", 9000}, {":Read Me", 321}});
        image = wrapInDiskCopy(readFile(raw), "Wrapped");
        writeFile(scratch / "disk.dc42", image);
    }
    ScratchFolder scratch;
    const std::string raw = scratch / "disk.img";
    std::string image;
};

TEST_F(DiskCopyTest, WriterIsCheckedByFloptoolAndHlsReadsItsDataPart) {
    if (commandOutput("command -v floptool").empty()) GTEST_SKIP() << "floptool (mame-tools) missing";
    shell("floptool flopconvert dc42 apple_gcr " + shellQuoted(scratch / "disk.dc42") + " " +
          shellQuoted(scratch / "back.img"));
    EXPECT_EQ(readFile(scratch / "back.img"), readFile(raw));
    writeFile(scratch / "data.img", image.substr(diskcopy_writer::kHeaderLength));
    const std::vector<hfs_fixture::HlsEntry> root = hfs_fixture::hls(scratch / "data.img", ":");
    ASSERT_EQ(root.size(), 2u);
    EXPECT_EQ(root[0].name, "Apps");
    EXPECT_EQ(root[1].name, "Read Me");
    EXPECT_EQ(root[1].size, 321u);
}

TEST_F(DiskCopyTest, SectorsUnwrappedAreTheDiskAndReadAsHfs) {
    const UnwrappedSectors unwrapped = unwrap(image);
    ASSERT_EQ(unwrapped.verdict, ContainerVerdict::unwrapped) << unwrapped.reason;
    EXPECT_EQ(asText(unwrapped.sectors), readFile(raw));
    MemorySource disk(unwrapped.sectors.data(), unwrapped.sectors.size());
    const ForeignReading reading = readHfsDisk(disk);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.volumeName, "Wrapped");
    EXPECT_EQ(listed(reading.disk.root),
              (std::vector<Listed>{folder("Apps", {file("Paint", 9000)}), file("Read Me", 321)}));
}

// Tags follow the sectors and are left behind.
TEST_F(DiskCopyTest, HighDensityDiskWithTagsGivesItsSectorsAlone) {
    hfs_fixture::makeHfsImage(raw, 1474560, "Tagged", {}, {{":Chart", 70000}});
    const UnwrappedSectors unwrapped = unwrap(wrapInDiskCopy(readFile(raw), "Tagged", true));
    ASSERT_EQ(unwrapped.verdict, ContainerVerdict::unwrapped) << unwrapped.reason;
    EXPECT_EQ(asText(unwrapped.sectors), readFile(raw));
}

TEST_F(DiskCopyTest, WrongChecksumOrMissingSectorsAreDamaged) {
    std::string spoilt = image;
    spoilt[diskcopy_writer::kDataChecksumAt + 3] ^= 1;
    EXPECT_EQ(unwrap(spoilt).verdict, ContainerVerdict::damaged);
    EXPECT_EQ(unwrap(spoilt).reason, "DiskCopy data checksum wrong");
    spoilt = image;
    spoilt[diskcopy_writer::kHeaderLength + 5000] ^= 0x40;
    EXPECT_EQ(unwrap(spoilt).reason, "DiskCopy data checksum wrong");
    EXPECT_EQ(unwrap(image.substr(0, image.size() - 512)).reason, "DiskCopy image is shorter than its header says");
}

// The header's private word and its sizes are all that tell a DiskCopy image: a disk whose
// bytes are the sectors themselves never passes for one.
TEST_F(DiskCopyTest, RawDisksAndOddHeadersAreNoContainer) {
    EXPECT_EQ(unwrap(readFile(raw)).verdict, ContainerVerdict::none);
    makeImage(scratch / "pc.img", 1440, "PCDISK");
    EXPECT_EQ(unwrap(readFile(scratch / "pc.img")).verdict, ContainerVerdict::none);
    EXPECT_EQ(unwrap(image.substr(0, 83)).verdict, ContainerVerdict::none);
    std::string odd = image;
    odd[0x52] = 0;  // the private word
    EXPECT_EQ(unwrap(odd).verdict, ContainerVerdict::none);
    odd = image;
    odd[0x43] = 1;  // a data size of no whole sectors
    EXPECT_EQ(unwrap(odd).verdict, ContainerVerdict::none);
    odd = image;
    odd[0x47] = 5;  // tags of no sector's size
    EXPECT_EQ(unwrap(odd).verdict, ContainerVerdict::none);
    odd = image;
    odd[0] = 64;  // a name longer than the header holds
    EXPECT_EQ(unwrap(odd).verdict, ContainerVerdict::none);
}

}  // namespace
