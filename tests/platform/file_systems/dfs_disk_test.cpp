// SPDX-License-Identifier: MIT
// Acorn DFS images from the test writer, read back against listings written out by hand.
// No installed tool lists a DFS catalogue (floptool knows the Acorn image formats but no DFS
// file system), so the only independent check of the writer's images is floptool's own
// recognition of them as SSD or DSD images, which weighs their size against the catalogue's
// sector count.
#include "platform/file_systems/dfs_disk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/dfs_disk_writer.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"

namespace {

using namespace drive_test;

ForeignReading readBytes(const std::vector<uint8_t>& bytes) {
    MemorySource disk(bytes.data(), bytes.size());
    return readDfsDisk(disk);
}

std::vector<std::pair<std::string, uint64_t>> namesAndSizes(const std::vector<ForeignEntry>& entries) {
    std::vector<std::pair<std::string, uint64_t>> out;
    for (const ForeignEntry& e : entries) out.emplace_back(e.name, e.size);
    return out;
}

// What floptool takes the image for, with the format's structure checked ("+.+.."), or empty.
std::string floptoolFormat(const ScratchFolder& scratch, const std::vector<uint8_t>& image, const char* type) {
    if (commandOutput("command -v floptool").empty()) return "no floptool";
    const std::string path = scratch / (std::string("disk.") + type);
    writeFile(path, std::string(image.begin(), image.end()));
    std::istringstream lines(commandOutput("floptool identify " + shellQuoted(path) + " 2>&1"));
    std::string line;
    while (std::getline(lines, line))
        if (line.find("+.++. - ") != std::string::npos && line.find("Acorn") != std::string::npos)
            return line.substr(line.find(" - ") + 3, 3);
    return {};
}

// Sizes: 107187 bytes is 419 sectors (its length needs the entry's high bits), 1000 is 4, 30 is 1.
const dfs_writer::Side kGames{"GAMES DISK 1",
                              800,
                              3,
                              {{"ELITE", '$', 107187, false, 0x31900, 0x3197C},
                               {"README", 'T', 1000},
                               {"!BOOT", '$', 30, true},
                               {"EMPTY", '$', 0}}};

TEST(DfsDisk, SingleSidedDiskListsNamesWithTheirDirectoryTitleAndFreeSectors) {
    ScratchFolder scratch;
    const std::vector<uint8_t> image = dfs_writer::singleSided(kGames);
    const std::string identified = floptoolFormat(scratch, image, "ssd");
    if (identified != "no floptool") {
        EXPECT_EQ(identified, "ssd");
    }
    const ForeignReading reading = readBytes(image);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.system, DiskSystem::bbc);
    EXPECT_EQ(reading.disk.volumeName, "GAMES DISK 1");
    const std::vector<std::pair<std::string, uint64_t>> expected = {
        {"ELITE", 107187}, {"T.README", 1000}, {"!BOOT", 30}, {"EMPTY", 0}};
    EXPECT_EQ(namesAndSizes(reading.disk.root), expected);
    EXPECT_EQ(reading.disk.freeBytes, (800u - 2 - 419 - 4 - 1) * 256);
}

// Many .ssd images stop after their last file's sector.
TEST(DfsDisk, ImageCutAfterItsLastFileReadsAsTheWholeDisk) {
    std::vector<uint8_t> image = dfs_writer::singleSided(kGames);
    image.resize((2 + 419 + 4 + 1) * 256);
    const ForeignReading reading = readBytes(image);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.root.size(), 4u);
    EXPECT_EQ(reading.disk.freeBytes, (800u - 2 - 419 - 4 - 1) * 256);
}

TEST(DfsDisk, SecondSideOfADoubleSidedDiskIsAFolderOfItsOwn) {
    ScratchFolder scratch;
    const dfs_writer::Side first{"FRONT", 400, 0, {{"LOADER", '$', 2000}, {"DATA", 'D', 513}}};
    const dfs_writer::Side second{"BACK", 400, 0, {{"LEVELS", 'W', 5000}}};
    const std::vector<uint8_t> image = dfs_writer::doubleSided(first, second);
    ASSERT_EQ(image.size(), 204800u);
    const std::string identified = floptoolFormat(scratch, image, "dsd");
    if (identified != "no floptool") {
        EXPECT_EQ(identified, "dsd");
    }
    const ForeignReading reading = readBytes(image);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.volumeName, "FRONT");
    ASSERT_EQ(reading.disk.root.size(), 3u);
    EXPECT_EQ(namesAndSizes({reading.disk.root[0], reading.disk.root[1]}),
              (std::vector<std::pair<std::string, uint64_t>>{{"LOADER", 2000}, {"D.DATA", 513}}));
    const ForeignEntry& side2 = reading.disk.root[2];
    EXPECT_EQ(side2.name, "SIDE2");
    EXPECT_TRUE(side2.folder);
    EXPECT_EQ(namesAndSizes(side2.children), (std::vector<std::pair<std::string, uint64_t>>{{"W.LEVELS", 5000}}));
    // Side 0: 8 + 3 sectors used, side 2: 20.
    EXPECT_EQ(reading.disk.freeBytes, ((400u - 2 - 8 - 3) + (400u - 2 - 20)) * 256);
}

TEST(DfsDisk, FileRunningPastTheDiskIsDamaged) {
    dfs_writer::Side side = kGames;
    side.files[0].start = 790;  // 419 sectors from 790 end past 800
    const ForeignReading reading = readBytes(dfs_writer::singleSided(side));
    EXPECT_EQ(reading.verdict, ForeignVerdict::damaged);
    EXPECT_EQ(reading.reason, "DFS file ELITE runs past the disk");
}

// Each spoils one thing of kGames's catalogue (sector 1 holds the count and sector count).
struct Spoiling {
    const char* name;
    size_t offset;
    uint8_t value;
};

const Spoiling kSpoilings[] = {
    {"CountNotOfWholeEntries", 256 + 5, 4 * 8 + 3},
    {"SectorCountOfNoWholeTrack", 256 + 7, 0x1F},
    {"SectorCountPastASide", 256 + 7, 0x2A},
    {"UnusedBitsSet", 256 + 6, 0x83},
    {"StartInTheCatalogue", 256 + 8 + 7, 1},
    {"ControlCharacterInName", 8 + 2, 0x07},
    {"TitleNotText", 3, 0xC1},
};

void PrintTo(const Spoiling& s, std::ostream* out) { *out << s.name; }

class DfsSpoiltTest : public ::testing::TestWithParam<Spoiling> {};

TEST_P(DfsSpoiltTest, CatalogueThatDoesNotCheckOutIsNotDfs) {
    std::vector<uint8_t> image = dfs_writer::singleSided(kGames);
    image[GetParam().offset] = GetParam().value;
    EXPECT_EQ(readBytes(image).verdict, ForeignVerdict::notThisSystem);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DfsSpoiltTest, ::testing::ValuesIn(kSpoilings),
                         [](const auto& info) { return std::string(info.param.name); });

// Blank and formatted disks of other systems, a FAT disk and a CP/M directory of the CPC's size.
TEST(DfsDisk, OtherDisksAreNotDfs) {
    for (const auto& [bytes, fill] : {std::pair{204800, '\0'}, std::pair{143360, '\0'}, std::pair{184320, '\xE5'},
                                      std::pair{901120, '\0'}, std::pair{256, '\0'}}) {
        const std::vector<uint8_t> image(bytes, static_cast<uint8_t>(fill));
        EXPECT_EQ(readBytes(image).verdict, ForeignVerdict::notThisSystem) << bytes;
    }
    ScratchFolder scratch;
    makeImage(scratch / "fat.img", 360, "PCDISK");
    addFile(scratch, scratch / "fat.img", "README.TXT", 3000);
    const std::string fat = readFile(scratch / "fat.img");
    EXPECT_EQ(readBytes(std::vector<uint8_t>(fat.begin(), fat.end())).verdict, ForeignVerdict::notThisSystem);
    // Nine entries so that sector 1 holds CP/M names, with a blank at the file count's place.
    std::vector<uint8_t> cpm(184320, 0xE5);
    for (size_t entry = 0; entry < 9; ++entry) {
        const std::string fields = std::string(1, '\0') + "AB      TXT" + std::string(4, '\0');
        std::copy(fields.begin(), fields.end(), cpm.begin() + entry * 32);
        std::fill_n(cpm.begin() + entry * 32 + 16, 16, 0);
        cpm[entry * 32 + 16] = static_cast<uint8_t>(2 + entry);
    }
    EXPECT_EQ(readBytes(cpm).verdict, ForeignVerdict::notThisSystem);
}

// A second side that was never formatted leaves a single-sided disk.
TEST(DfsDisk, DoubleSidedImageWithABlankSecondSideListsTheFirstOnly) {
    const dfs_writer::Side first{"FRONT", 400, 0, {{"LOADER", '$', 2000}}};
    std::vector<uint8_t> image = dfs_writer::doubleSided(first, first);
    std::fill_n(image.begin() + 2560, 2560, 0);
    const ForeignReading reading = readBytes(image);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read);
    EXPECT_EQ(namesAndSizes(reading.disk.root), (std::vector<std::pair<std::string, uint64_t>>{{"LOADER", 2000}}));
    EXPECT_EQ(reading.disk.freeBytes, (400u - 2 - 8) * 256);
}

}  // namespace
