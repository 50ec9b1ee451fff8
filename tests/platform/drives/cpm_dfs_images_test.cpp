// SPDX-License-Identifier: MIT
// CP/M and Acorn DFS disks read through drive A as image files: CPC and +3 disks in CPCEMU
// images (libdsk's dsktrans made them from cpmtools' raw images, and libdsk converts them
// back in the sealed helper), a raw 8-inch IBM 3740 image, and a DFS image gzip'd and zipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives/drive_map.h"
#include "tests/support/cpm_images.h"
#include "tests/support/dfs_disk_writer.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"

namespace {

using namespace drive_test;

std::string q(const std::string& path) { return shellQuoted(path); }

// One directory entry as the tests compare it: name and extension joined without a dot, padding
// kept, and the size. The defaulted equality lets a whole listing be checked at once, order
// included.
struct Listed {
    std::string name11;
    uint32_t size;
    bool operator==(const Listed&) const = default;
};

// GoogleTest finds this by argument type; without it a failed comparison would show the struct as
// raw bytes.
void PrintTo(const Listed& l, std::ostream* out) { *out << l.name11 << " " << l.size; }

std::vector<Listed> listedEntries(const DiskListing& listing) {
    std::vector<Listed> out;
    for (const DirectoryEntry& e : listing.entries) out.push_back({e.name + e.extension, e.size});
    return out;
}

// The drive map is not part of the fixture, so a mapping would outlast the test. TearDown runs
// even after a failed ASSERT, and before scratch is destroyed.
class ForeignImageTest : public ::testing::Test {
protected:
    void TearDown() override { mapDrive('A', ""); }
    DriveReading readImage(const std::string& path) {
        mapDrive('A', path);
        return readDriveDirectory('A');
    }
    ScratchFolder scratch;
};

struct CpmImage {
    const char* name;
    const char* cpmtoolsFormat;
    const char* libdskFormat;  // empty: the raw image itself
    const char* imageType;     // dsktrans -otype
    uint64_t diskBytes;
    uint64_t freeBytes;  // data blocks less the directory's two and the files' 25, in K
};

// Each row's first figure is the 1 KB blocks left after the system tracks: 184320 bytes are 180
// blocks, less two tracks of 4.5 KB 171, less one 175.5, of which 175 are whole. On the 8-inch
// disk, 256256 less two tracks of 26 * 128 bytes is 249600, or 243 whole blocks.
const CpmImage kCpmImages[] = {
    {"CpcDataCpcemu", "cpcdata", "cpcdata", "dsk", 184320, (180 - 2 - 25) * 1024},
    {"CpcDataExtended", "cpcdata", "cpcdata", "edsk", 184320, (180 - 2 - 25) * 1024},
    {"CpcSystemExtended", "cpcsys", "cpcsys", "edsk", 184320, (171 - 2 - 25) * 1024},
    {"PlusThreeCpcemu", "pcw", "pcw180", "dsk", 184320, (175 - 2 - 25) * 1024},
    {"Ibm3740Raw", "ibm-3740", "", "", 256256, (243 - 2 - 25) * 1024},
};

void PrintTo(const CpmImage& image, std::ostream* out) { *out << image.name; }

// ForeignImageTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CpmImageTest : public ForeignImageTest, public ::testing::WithParamInterface<CpmImage> {};

TEST_P(CpmImageTest, ListsTheFilesInRecordsAndTheFreeBlocks) {
    const CpmImage& kind = GetParam();
    if (!cpm_images::installed()) GTEST_SKIP() << "cpmtools or libdsk missing";
    const std::string raw = scratch / "disk.img";
    cpm_images::makeRawCpmImage(raw, kind.cpmtoolsFormat,
                                {{"HELLO.TXT", "hello\n"}, {"NUMBERS.DAT", std::string(23893, 'n')}}, kind.diskBytes);
    std::string image = raw;
    if (*kind.libdskFormat != '\0') {
        image = scratch / "disk.dsk";
        cpm_images::makeCpcemuImage(raw, kind.libdskFormat, kind.imageType, image);
    }
    const DriveReading reading = readImage(image);
    ASSERT_EQ(reading.fault, DriveFault::none);
    EXPECT_EQ(reading.listing.system, DiskSystem::cpm);
    EXPECT_FALSE(reading.listing.hasLabel);
    // Sizes come in whole 128-byte records: 6 bytes take one, and 23893 take 187, the last holding
    // 85 bytes. In 1 KB blocks that is 1 + 24, the 25 taken off in the table. The outer
    // parentheses keep the macro from splitting at the commas.
    EXPECT_EQ(listedEntries(reading.listing), (std::vector<Listed>{{"HELLO   TXT", 128}, {"NUMBERS DAT", 187 * 128}}));
    EXPECT_EQ(reading.listing.freeBytes, kind.freeBytes);
}

INSTANTIATE_TEST_SUITE_P(Images, CpmImageTest, ::testing::ValuesIn(kCpmImages),
                         [](const auto& info) { return std::string(info.param.name); });

struct Packing {
    const char* name;
    const char* command;  // run in the scratch folder on disk.ssd; makes the file after ">"
    // Must match the file that command writes, since the test opens it by this name.
    const char* file;
};

const Packing kPackings[] = {
    {"Gzip", "gzip -c disk.ssd > disk.ssd.gz", "disk.ssd.gz"},
    {"Zip", "zip -q packed.zip disk.ssd", "packed.zip"},
};

void PrintTo(const Packing& p, std::ostream* out) { *out << p.name; }

class DfsImageTest : public ForeignImageTest, public ::testing::WithParamInterface<Packing> {};

TEST_P(DfsImageTest, PackedSsdListsItsCatalogueUnderItsTitle) {
    const dfs_writer::Side side{
        "GAMES DISK 1", 400, 0, {{"ELITE", '$', 20000}, {"DOC", 'T', 700}, {"!BOOT", '$', 30, true}}};
    const std::vector<uint8_t> bytes = dfs_writer::singleSided(side);
    // Built from the iterators, so zero bytes in the image are kept.
    writeFile(scratch / "disk.ssd", std::string(bytes.begin(), bytes.end()));
    // The command goes in unquoted so that the shell acts on its redirection.
    shell("cd " + q(scratch.path()) + " && " + GetParam().command);
    const DriveReading reading = readImage(scratch / GetParam().file);
    ASSERT_EQ(reading.fault, DriveFault::none);
    EXPECT_EQ(reading.listing.system, DiskSystem::bbc);
    // The title has 12 characters and a label holds 11, so the final 1 is lost.
    EXPECT_EQ(reading.listing.label, "GAMES DISK ");
    // Files in $ show their name alone; one in another directory shows the directory letter as
    // name and its own name as extension. Sizes are exact bytes here, not rounded up as for CP/M.
    EXPECT_EQ(listedEntries(reading.listing),
              (std::vector<Listed>{{"ELITE      ", 20000}, {"T       DOC", 700}, {"!BOOT      ", 30}}));
    // 79 + 3 + 1 sectors of the 398 after the catalogue.
    EXPECT_EQ(reading.listing.freeBytes, (398u - 79 - 3 - 1) * 256);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Packed, DfsImageTest, ::testing::ValuesIn(kPackings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
