// SPDX-License-Identifier: MIT
// Flux images opened as disks whose tracks are decoded as their sectors are asked for: FAT
// images made by mkfs.fat (their data areas filled so that every sector differs) and ADFs of
// seeded bytes, written as flux by the tests' own MFM and Amiga writers.
#include "platform/disk_images/flux/flux_disk.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/amiga_flux_writer.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/mfm_flux_writer.h"

namespace {

using namespace drive_test;
using namespace flux_writer;

constexpr uint32_t kSector = 512;

// A formatted disk of that kind whose every sector past the root directory differs.
std::string rawDisk(const ScratchFolder& scratch, const FloppyKind& kind, uint32_t dataStart) {
    const std::string image = scratch / "disk.img";
    makeImage(image, kind.kilobytes, "ONDEMAND");
    std::string raw = readFile(image);
    for (size_t i = size_t{dataStart} * kSector; i < raw.size(); ++i) raw[i] = static_cast<char>(i * 7 + i / kSector);
    return raw;
}

// The file stays where it is while the disk is read.
std::unique_ptr<FluxDisk> open(const std::string& file) {
    FluxDisk::Opening opened = FluxDisk::open(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    EXPECT_TRUE(opened.disk) << opened.reason;
    return std::move(opened.disk);
}

std::string sectorOf(FluxDisk& disk, uint32_t index) {
    std::string out(disk.sectorSize(), '\0');
    if (!disk.readSector(index, reinterpret_cast<uint8_t*>(out.data()))) return "unreadable";
    return out;
}

// The sectors at hand from first up to (not including) last, all of them or none.
std::string atHand(const FluxDisk& disk, uint32_t first, uint32_t last) {
    uint32_t count = 0;
    for (uint32_t s = first; s < last; ++s) count += disk.atHand(s) ? 1 : 0;
    return count == 0 ? "none" : count == last - first ? "all" : std::to_string(count) + " of them";
}

class FluxDiskTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
};

// A 1.44 MB disk: cylinder 0 (both sides) comes with the opening, for the boot sector gives
// the shape; any other track when a sector of it is asked for, and only that track.
TEST_F(FluxDiskTest, DecodesATrackOnlyWhenOneOfItsSectorsIsAsked) {
    const std::string raw = rawDisk(scratch, k1440K, 33);
    const struct {
        const char* name;
        std::string file;
    } cases[] = {{"scp", scpImage(raw, k1440K, 2, {0.02, 0.05, 3})}, {"hfe", hfeImage(raw, k1440K)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<FluxDisk> disk = open(c.file);
        ASSERT_TRUE(disk);
        EXPECT_EQ(disk->sectorSize(), kSector);
        EXPECT_EQ(disk->sectorCount(), 2880u);
        EXPECT_EQ(atHand(*disk, 0, 36), "all");
        EXPECT_EQ(atHand(*disk, 36, 2880), "none");
        const uint32_t cylinder40 = 40 * 36;
        EXPECT_TRUE(sectorOf(*disk, cylinder40 + 5) == raw.substr(size_t{cylinder40 + 5} * kSector, kSector));
        EXPECT_EQ(atHand(*disk, cylinder40, cylinder40 + 18), "all") << "the track of the sector asked for";
        EXPECT_EQ(atHand(*disk, cylinder40 + 18, cylinder40 + 36), "none") << "the other side of its cylinder";
        EXPECT_EQ(atHand(*disk, 36, cylinder40), "none");
    }
}

// Every sector asked for, last first: each its own, whichever track it is on.
TEST_F(FluxDiskTest, EverySectorReadOnDemandIsTheImagesOwn) {
    std::mt19937 random(5);
    std::string adf(901120, '\0');
    for (char& byte : adf) byte = static_cast<char>(random());
    const std::string raw = rawDisk(scratch, k720K, 14);
    const struct {
        const char* name;
        std::string file, image;
    } cases[] = {
        {"pc scp", scpImage(raw, k720K, 2, {0.03, 0.08, 7}), raw},
        {"amiga scp", amigaScpImage(adf, kAmigaDD, 2, {0.03, 0.08, 9}), adf},
        {"amiga hfe", amigaHfeImage(adf, kAmigaDD), adf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<FluxDisk> disk = open(c.file);
        ASSERT_TRUE(disk);
        ASSERT_EQ(size_t{disk->sectorCount()} * disk->sectorSize(), c.image.size());
        for (uint32_t s = disk->sectorCount(); s-- > 0;)
            ASSERT_TRUE(sectorOf(*disk, s) == c.image.substr(size_t{s} * kSector, kSector)) << "sector " << s;
    }
}

// A 360 KB disk read in an 80-track drive: each cylinder on two tracks of the file, so a
// sector is not on the track of its own number. It is found on the others all the same.
TEST_F(FluxDiskTest, ASectorNotOnItsOwnTrackIsLookedForOnEveryOther) {
    const std::string raw = rawDisk(scratch, k360K, 12);
    const std::string file = scpOfCells(
        k720K, 1, {}, [&](int cylinder, int head, int) { return trackCells(raw, k360K, cylinder / 2, head); });
    const std::unique_ptr<FluxDisk> disk = open(file);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->sectorCount(), 720u) << "40 cylinders, as the boot sector says";
    const uint32_t onCylinder5 = 5 * 18 + 3;
    EXPECT_TRUE(sectorOf(*disk, onCylinder5) == raw.substr(size_t{onCylinder5} * kSector, kSector));
    EXPECT_EQ(atHand(*disk, 0, 720), "all") << "every track decoded to find it";
}

// A boot sector that is no FAT one (here all zeros): the shape comes from the IDs of every
// track, all decoded at the opening.
TEST_F(FluxDiskTest, ADiskWhoseBootSectorGivesNoShapeIsDecodedWholeAtOpen) {
    std::string raw = rawDisk(scratch, k720K, 14);
    raw.replace(0, kSector, kSector, '\0');
    const std::string file = hfeImage(raw, k720K);
    const std::unique_ptr<FluxDisk> disk = open(file);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->sectorCount(), 1440u);
    EXPECT_EQ(atHand(*disk, 0, 1440), "all");
    EXPECT_TRUE(sectorOf(*disk, 1439) == raw.substr(1439 * kSector, kSector));
}

// A sector no revolution gave whole: that one cannot be read, its neighbours can, and the
// disk opens as long as track 0 is readable.
TEST_F(FluxDiskTest, ASectorSpoiltInEveryRevolutionIsUnreadableAlone) {
    std::mt19937 random(17);
    std::string adf(901120, '\0');
    for (char& byte : adf) byte = static_cast<char>(random());
    const std::string file = amigaHfeImage(adf, kAmigaDD, {{40, 1, 3, {}}});
    const std::unique_ptr<FluxDisk> disk = open(file);
    ASSERT_TRUE(disk);
    const uint32_t spoilt = (40 * 2 + 1) * 11 + 3;
    EXPECT_EQ(sectorOf(*disk, spoilt), "unreadable");
    for (const uint32_t s : {spoilt - 1, spoilt + 1})
        EXPECT_TRUE(sectorOf(*disk, s) == adf.substr(size_t{s} * kSector, kSector)) << "sector " << s;
    EXPECT_EQ(sectorOf(*disk, disk->sectorCount()), "unreadable") << "past the end";
}

}  // namespace
