// SPDX-License-Identifier: MIT
// A Commodore image in drive A, as it stands, gzip'd and in a zip: listed as DOS would list
// it, and one whose directory loops refused with the reason on standard error.
#include "tests/support/commodore_images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drives/drive_map.h"
#include "platform/exit_notes/exit_notes.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"

namespace {

using namespace drive_test;
using commodore_test::installed;
using commodore_test::makeCommodoreImage;

std::string q(const std::string& path) { return shellQuoted(path); }

struct Packing {
    const char* name;
    std::string (*pack)(const ScratchFolder& scratch);  // from game.d64, the file to insert
};

void PrintTo(const Packing& packing, std::ostream* out) { *out << packing.name; }

const Packing kPackings[] = {
    {"Plain", [](const ScratchFolder& s) { return s / "game.d64"; }},
    {"Gzip",
     [](const ScratchFolder& s) {
         shell("gzip -c " + q(s / "game.d64") + " > " + q(s / "game.d64.gz"));
         return s / "game.d64.gz";
     }},
    {"Zip",
     [](const ScratchFolder& s) {
         shell("cd " + q(s.path()) + " && zip -q games game.d64");
         return s / "games.zip";
     }},
};

struct DosLine {
    std::string name11;
    uint32_t size;
    bool operator==(const DosLine&) const = default;
};

class CommodoreImageTest : public ::testing::TestWithParam<Packing> {
protected:
    void SetUp() override {
        if (!installed("cc1541")) GTEST_SKIP() << "needs cc1541";
        clearExitNotes();
    }
    void TearDown() override { mapDrive('A', ""); }
    ScratchFolder scratch;
};

// A name that is no 8.3 name gets an alias; blocks of 254 bytes; 664 blocks free on an
// empty 1541 disk.
TEST_P(CommodoreImageTest, ListsAsDosWould) {
    ASSERT_TRUE(makeCommodoreImage(scratch / "game.d64", "game disk",
                                   {{"game", "PRG", 1000}, {"notes", "SEQ", 600}, {"hiscore table", "USR", 300}}));
    mapDrive('A', GetParam().pack(scratch));
    const DriveReading reading = readDriveDirectory('A');
    ASSERT_EQ(reading.fault, DriveFault::none);
    const DiskListing& listing = reading.listing;
    EXPECT_EQ(listing.system, DiskSystem::c64);
    EXPECT_TRUE(listing.hasLabel);
    EXPECT_EQ(listing.label, "GAME DISK  ");
    std::vector<DosLine> lines;
    for (const DirectoryEntry& e : listing.entries) lines.push_back({e.name + e.extension, e.size});
    const std::vector<DosLine> expected = {
        {"GAME    PRG", 4 * 254}, {"NOTES   SEQ", 3 * 254}, {"HISCOR~1USR", 2 * 254}};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(listing.freeBytes, (664u - 9) * 254);
    EXPECT_TRUE(exitNotes().empty());
}

INSTANTIATE_TEST_SUITE_P(Packings, CommodoreImageTest, ::testing::ValuesIn(kPackings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommodoreImage, DirectoryThatLoopsIsAGeneralFailureWithTheReason) {
    if (!installed("cc1541")) GTEST_SKIP() << "needs cc1541";
    clearExitNotes();
    ScratchFolder scratch;
    const std::string image = scratch / "demo.d64";
    ASSERT_TRUE(makeCommodoreImage(image, "demo", {{"demo", "PRG", 5000}}));
    // The first directory sector, 18/1, links to itself.
    std::string bytes = readFile(image);
    bytes.replace(358 * 256, 2, "\x12\x01");
    writeFile(image, bytes);

    mapDrive('A', image);
    EXPECT_EQ(readDriveDirectory('A').fault, DriveFault::generalFailure);
    mapDrive('A', "");
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0], image + ": directory track 18 chain loops");
}

}  // namespace
