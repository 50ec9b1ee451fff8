// SPDX-License-Identifier: MIT
// Macintosh disks through drive A, whatever the file around them: an HFS disk hformat made,
// raw, gzip'd, in a zip and as a DiskCopy 4.2 image, each listed as DOS lists it; an MFS disk;
// and a damaged disk or image, told on standard error.
#include <gtest/gtest.h>

#include <string>

#include "platform/drives/drive_map.h"
#include "platform/exit_notes/exit_notes.h"
#include "tests/support/diskcopy_writer.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/hfs_fixture.h"
#include "tests/support/mfs_disk_writer.h"

namespace {

using namespace drive_test;

std::string q(const std::string& path) { return shellQuoted(path); }

struct MacFileKind {
    const char* name;
    // Takes the folder in which disk.img must already exist and returns the path to map. The
    // lambdas in the table capture nothing, which is what lets them convert to this plain function
    // pointer.
    std::string (*make)(const ScratchFolder& scratch);  // from the raw disk.img
};

const MacFileKind kKinds[] = {
    {"Raw", [](const ScratchFolder& s) { return s / "disk.img"; }},
    {"Gzip",
     [](const ScratchFolder& s) {
         // With -c gzip writes to standard output and leaves disk.img in place, which the test
         // still needs for hmount.
         shell("gzip -c " + q(s / "disk.img") + " > " + q(s / "disk.img.gz"));
         return s / "disk.img.gz";
     }},
    {"Zip",
     [](const ScratchFolder& s) {
         // Changing into the folder first stores the bare name disk.img in the archive. The zip
         // tool adds the .zip ending to "packed" itself.
         shell("cd " + q(s.path()) + " && zip -q packed disk.img");
         return s / "packed.zip";
     }},
    {"DiskCopy",
     [](const ScratchFolder& s) {
         writeFile(s / "disk.image", diskcopy_writer::wrapInDiskCopy(readFile(s / "disk.img"), "Mac Files"));
         return s / "disk.image";
     }},
};

// GoogleTest finds this by argument lookup and shows the name instead of the bytes of the struct.
void PrintTo(const MacFileKind& kind, std::ostream* out) { *out << kind.name; }

struct Row {
    std::string name11;
    bool directory;
    uint32_t size;
    // Compares all three members, and lets EXPECT_EQ compare whole vectors of rows.
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out) { *out << '"' << row.name11 << "\" " << row.size; }

std::vector<Row> rowsOf(const DriveReading& reading) {
    std::vector<Row> rows;
    // The order of the listing is kept, so a comparison of rows checks the order as well as the
    // contents.
    for (const DirectoryEntry& e : reading.listing.entries) rows.push_back({e.name + e.extension, e.directory, e.size});
    return rows;
}

class MacImageTest : public ::testing::TestWithParam<MacFileKind> {
protected:
    // The notes are kept outside the fixture, so they are emptied first and the checks see only
    // those of the running test.
    void SetUp() override { clearExitNotes(); }
    // TearDown runs before the members of the fixture are destroyed, so the drive gets an empty
    // path while the scratch folder still exists.
    void TearDown() override { mapDrive('A', ""); }
    ScratchFolder scratch;
};

TEST_P(MacImageTest, HfsDiskListsAsDosWould) {
    const std::string raw = scratch / "disk.img";
    // The raw image has to be made before make() runs, since each kind either returns it or packs
    // it. Paths start with a colon, the Mac separator, and 819200 bytes are 1600 blocks of 512.
    hfs_fixture::makeHfsImage(raw, 819200, "Mac Files", {":Docs"},
                              {{":README", 1234}, {":Letter to Mom", 2000}, {":Docs:Notes.txt", 500}});
    mapDrive('A', GetParam().make(scratch));
    const DriveReading root = readDriveDirectory('A');
    // If the read fails, the first exit note is shown as the reason. The check for an empty list
    // keeps the index valid.
    ASSERT_EQ(root.fault, DriveFault::none) << (exitNotes().empty() ? "" : exitNotes()[0]);
    EXPECT_EQ(root.listing.system, DiskSystem::mac);
    EXPECT_EQ(root.listing.label, "MAC FILES  ");
    // "Letter to Mom" is eleven letters without its spaces, so it becomes LETTER~1. A folder has
    // size 0.
    EXPECT_EQ(rowsOf(root),
              (std::vector<Row>{{"DOCS       ", true, 0}, {"LETTER~1   ", false, 2000}, {"README     ", false, 1234}}));
    // 1594 blocks of 512 bytes: 12 each for the catalog and extents files, 3 + 4 + 1 for files.
    EXPECT_EQ(root.listing.freeBytes, 1562u * 512);
    // hmount gives a second opinion on the raw image. It holds for every kind, because each one
    // carries the same disk.
    EXPECT_EQ(root.listing.freeBytes, hfs_fixture::hmount(raw).freeBytes);
    const DriveReading docs = readDriveDirectory('A', {"DOCS       "});
    ASSERT_EQ(docs.fault, DriveFault::none);
    EXPECT_EQ(rowsOf(docs),
              (std::vector<Row>{{".          ", true, 0}, {"..         ", true, 0}, {"NOTES   TXT", false, 500}}));
    EXPECT_TRUE(exitNotes().empty());
}

// The name of the kind ends the name of the test, so a failure tells which wrapping broke.
// GoogleTest wants such names to be plain letters, digits or underscores, hence "DiskCopy" without
// a space.
INSTANTIATE_TEST_SUITE_P(Mac, MacImageTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

class MacDiskTest : public ::testing::Test {
protected:
    void SetUp() override { clearExitNotes(); }
    void TearDown() override { mapDrive('A', ""); }
    ScratchFolder scratch;
};

TEST_F(MacDiskTest, MfsDiskListsAsDosWould) {
    writeFile(scratch / "old.dsk", mfs_writer::writeMfsDisk({"MacPaint", {{"MacPaint", 50000, 1}, {"Paper", 9, 1}}}));
    mapDrive('A', scratch / "old.dsk");
    const DriveReading root = readDriveDirectory('A');
    ASSERT_EQ(root.fault, DriveFault::none);
    EXPECT_EQ(root.listing.label, "MACPAINT   ");
    EXPECT_EQ(rowsOf(root), (std::vector<Row>{{"MACPAINT   ", false, 50000}, {"PAPER      ", false, 9}}));
    // Files take whole blocks of 1024 bytes: 50000 bytes need 49 and 9 bytes need 1, which leaves
    // 341 of the 391.
    EXPECT_EQ(root.listing.freeBytes, (391u - 49 - 1) * 1024);
}

// The catalog's first leaf linked to itself; a DiskCopy image with a wrong checksum.
TEST_F(MacDiskTest, DamagedDiskOrImageIsAGeneralFailureWithItsReason) {
    const std::string raw = scratch / "disk.img";
    hfs_fixture::makeHfsImage(raw, 819200, "Loop", {}, {{":A", 1}});
    // Wrapped while the raw image is still whole, so the checksum is the only thing wrong here.
    // The data checksum of a DiskCopy 4.2 header starts at 0x48, and one byte of it is
    // overwritten.
    writeFile(scratch / "bad.image", diskcopy_writer::wrapInDiskCopy(readFile(raw), "Loop").replace(0x48, 1, "\x7f"));
    std::string looped = readFile(raw);
    const size_t leaf = 8192 + 512;  // hformat's catalog starts at 8192; its first leaf is node 1
    // A node starts with its four-byte forward link, zero in the last leaf. Checking it first
    // shows that the offset really hits the lone leaf before it is changed.
    ASSERT_EQ(looped.substr(leaf, 4), std::string("\0\0\0\0", 4));
    // The link is big-endian, so setting its last byte to 1 makes node 1 name itself as the next
    // leaf.
    looped[leaf + 3] = 1;
    writeFile(raw, looped);

    mapDrive('A', raw);
    EXPECT_EQ(readDriveDirectory('A').fault, DriveFault::generalFailure);
    mapDrive('A', scratch / "bad.image");
    EXPECT_EQ(readDriveDirectory('A').fault, DriveFault::generalFailure);
    // Each failed read leaves one note, in the order of the reads. The count is asserted before
    // the notes are indexed.
    ASSERT_EQ(exitNotes().size(), 2u);
    EXPECT_EQ(exitNotes()[0], raw + ": HFS catalog leaf chain loops");
    EXPECT_EQ(exitNotes()[1], scratch / "bad.image" + ": DiskCopy data checksum wrong");
}

}  // namespace
