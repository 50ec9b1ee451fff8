// SPDX-License-Identifier: MIT
// DOS 3.3 floppies made by the test writer, in DOS order and ProDOS order: the catalog's
// files and sizes, the VTOC's free sectors, broken catalog chains, and disks that are no
// DOS 3.3 disk. No installed tool lists a DOS 3.3 catalog (floptool knows no DOS 3.3 file
// system), so the listings are checked by hand; floptool does check the writer's ProDOS order.
#include "platform/file_systems/apple_dos33_disk.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/apple2_disk_writer.h"
#include "tests/support/case_names.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/prodos_floptool.h"

namespace {

using namespace apple2_disk;

ForeignReading readImage(const Bytes& image) {
    MemorySource source(image.data(), image.size());
    return readAppleDos33Disk(source);
}

// Ten entries: seven fill the first catalog sector (17/15), three go on in 17/14.
std::vector<Dos33File> sampleFiles() {
    return {{"HELLO", 0x02, 2},  {"LOCKED BIN", 0x84, 10}, {"OLD", 0x04, 1, true},  {"NOTES", 0x00, 5},
            {"MENU", 0x02, 3},   {"TITLE.PIC", 0x04, 33},  {"ADVENTURE", 0x01, 60}, {"SAVED GAME", 0x00, 1},
            {"DATA 1", 0x10, 0}, {"DATA 2", 0x04, 122}};
}

// Each file's data sectors and its track/sector list; the deleted one is not listed.
const std::vector<std::string> kSampleLines{"HELLO 768",      "LOCKED BIN 2816", "NOTES 1536",
                                            "MENU 1024",      "TITLE.PIC 8704",  "ADVENTURE 15616",
                                            "SAVED GAME 512", "DATA 1 256",      "DATA 2 31488"};
// 560 sectors less DOS's tracks 0-2 and the catalog's track 17 leave 496, less 245 for the files.
constexpr uint64_t kSampleFreeBytes = (496 - 245) * 256;

Bytes inProdosOrder(const Bytes& dosOrder) { return toProdosOrder(dosOrder); }
Bytes asItStands(const Bytes& dosOrder) { return dosOrder; }

std::vector<std::string> linesOf(const ForeignDisk& disk) {
    std::vector<std::string> lines;
    for (const ForeignEntry& e : disk.root) lines.push_back(e.name + " " + std::to_string(e.size));
    return lines;
}

TEST(AppleDos33Fixture, ProdosOrderIsFloptoolsConversion) {
    if (!floptoolPresent()) GTEST_SKIP() << "floptool (mame-tools) is not installed";
    drive_test::ScratchFolder scratch;
    const Bytes disk = dos33Disk(sampleFiles());
    drive_test::writeFile(scratch / "disk.do", std::string(disk.begin(), disk.end()));
    floptoolToProdosOrder(scratch / "disk.do", scratch / "disk.po");
    const Bytes ours = toProdosOrder(disk);
    EXPECT_TRUE(readFile(scratch / "disk.po") == std::string(ours.begin(), ours.end()));
}

TEST(AppleDos33Disk, ListsTheCatalogInEitherOrder) {
    for (Bytes (*arrange)(const Bytes&) : {asItStands, inProdosOrder}) {
        const ForeignReading reading = readImage(arrange(dos33Disk(sampleFiles())));
        ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
        EXPECT_EQ(reading.disk.system, DiskSystem::apple2);
        EXPECT_EQ(reading.disk.volumeName, "");
        EXPECT_EQ(linesOf(reading.disk), kSampleLines);
        EXPECT_EQ(reading.disk.freeBytes, kSampleFreeBytes);
        for (const ForeignEntry& e : reading.disk.root) EXPECT_FALSE(e.modified.known()) << e.name;
    }
}

// A name's characters may lack the high bit or be control characters, which a catalog shows
// as nothing.
TEST(AppleDos33Disk, NamesDropTheHighBitAndControlCharacters) {
    Bytes disk = dos33Disk({{"HELLO", 0x02, 2}, {"lower", 0x04, 1}});
    const size_t firstName = dos33Offset(17, 15) + 0x0B + 0x03;
    disk[firstName + 0] = 'H';   // no high bit
    disk[firstName + 2] = 0x88;  // control-H
    const ForeignReading reading = readImage(disk);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    ASSERT_EQ(reading.disk.root.size(), 2u);
    EXPECT_EQ(reading.disk.root[0].name, "HELO");
    EXPECT_EQ(reading.disk.root[1].name, "lower");
}

struct DamageCase {
    const char* name;
    int track, sector;  // the catalog sector (sector 0: the VTOC) whose link is changed
    int linkTrack, linkSector;
    const char* reason;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

const DamageCase kDamages[] = {
    {"SecondSectorLeadsBackToTheFirst", 17, 14, 17, 15, "DOS 3.3 catalog chain loops"},
    {"ThirdSectorLeadsBackToTheSecond", 17, 13, 17, 14, "DOS 3.3 catalog chain loops"},
    {"SectorLeadsToItself", 17, 15, 17, 15, "DOS 3.3 catalog chain loops"},
    {"TrackPastTheDisk", 17, 15, 40, 15, "DOS 3.3 catalog track 40 sector 15 is outside the disk"},
    {"SectorPastTheTrack", 17, 14, 17, 16, "DOS 3.3 catalog track 17 sector 16 is outside the disk"},
    {"VtocLeadsPastTheDisk", 17, 0, 35, 15, "DOS 3.3 catalog track 35 sector 15 is outside the disk"},
};

class AppleDos33DamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(AppleDos33DamageTest, IsDamagedWithItsReasonInEitherOrder) {
    Bytes disk = dos33Disk(sampleFiles());
    const DamageCase& c = GetParam();
    disk[dos33Offset(c.track, c.sector) + 1] = static_cast<uint8_t>(c.linkTrack);
    disk[dos33Offset(c.track, c.sector) + 2] = static_cast<uint8_t>(c.linkSector);
    for (Bytes (*arrange)(const Bytes&) : {asItStands, inProdosOrder}) {
        const ForeignReading reading = readImage(arrange(disk));
        EXPECT_EQ(reading.verdict, ForeignVerdict::damaged);
        EXPECT_EQ(reading.reason, c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, AppleDos33DamageTest, ::testing::ValuesIn(kDamages), CasesNamedAsPrinted());

Bytes withVtocByte(size_t at, uint8_t value) {
    Bytes disk = dos33Disk(sampleFiles());
    disk[dos33Offset(17, 0) + at] = value;
    return disk;
}

TEST(AppleDos33Disk, OtherDisksAreNotDos33) {
    drive_test::ScratchFolder scratch;
    drive_test::makeImage(scratch / "fat140.img", 140);
    const std::string fat = readFile(scratch / "fat140.img");
    ASSERT_EQ(fat.size(), kFloppyBytes);
    Bytes noise(kFloppyBytes);
    std::mt19937 random(1978);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    Bytes longer = dos33Disk(sampleFiles());
    longer.resize(kFloppyBytes + 256);
    Bytes shorter = dos33Disk(sampleFiles());
    shorter.resize(kFloppyBytes - 256);
    const std::pair<const char*, Bytes> disks[] = {
        {"zeros", Bytes(kFloppyBytes)},
        {"noise", noise},
        {"PC FAT of the same size", Bytes(fat.begin(), fat.end())},
        {"ProDOS", prodosDisk("MYDISK", 280, {})},
        {"ProDOS in DOS order", toDosOrder(prodosDisk("MYDISK", 280, {}))},
        {"DOS release 2", withVtocByte(0x03, 2)},
        {"40 tracks", withVtocByte(0x34, 40)},
        {"13 sectors a track", withVtocByte(0x35, 13)},
        {"catalog on track 0", withVtocByte(0x01, 0)},
        {"a sector longer", longer},
        {"a sector shorter", shorter},
    };
    for (const auto& [name, image] : disks) EXPECT_EQ(readImage(image).verdict, ForeignVerdict::notThisSystem) << name;
}

}  // namespace
