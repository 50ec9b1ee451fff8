// SPDX-License-Identifier: MIT
// Atari ST floppies read through drive A whatever they come as (an .ST image as it stands or
// gzipped, an MSA image alone or in a zip), against listings written by hand from what mtools
// put on them and checked with mdir.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives/drive_map.h"
#include "platform/exit_notes/exit_notes.h"
#include "tests/support/atari_st_disk.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/msa_writer.h"

namespace {

using namespace drive_test;
using atari_st_disk::blankAtariStDisk;
using atari_st_disk::withAtariBootSector;

std::string q(const std::string& path) { return shellQuoted(path); }

// Bytes no track packing shortens, so that an MSA image of the disk keeps some tracks raw.
std::string noiseBytes(size_t size) {
    std::string out(size, '\0');
    uint32_t state = 12345;
    for (char& c : out) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return out;
}

// A label, two files packed with runs, a picture of noise and a folder with a file in it.
void fillDisk(const ScratchFolder& scratch, const std::string& image) {
    shell("mlabel -i " + q(image) + " ::GAMEDISK");
    addFile(scratch, image, "GAME.PRG", 3000);
    addFile(scratch, image, "README.TXT", 1200);
    writeFile(scratch / "title.pi1", noiseBytes(32034));
    shell("mcopy -i " + q(image) + " " + q(scratch / "title.pi1") + " ::TITLE.PI1");
    shell("mmd -i " + q(image) + " ::AUTO");
    addFile(scratch, image, "AUTO/STARTUP.PRG", 500);
}

// What fillDisk put in the root, by hand. Clusters of 1 KB used: 3 + 2 + 32 + 1 + 1.
const std::vector<MdirEntry> kRoot = {
    {"GAME    ", "PRG", "3000"},
    {"README  ", "TXT", "1200"},
    {"TITLE   ", "PI1", "32034"},
    {"AUTO    ", "   ", "<DIR>"},
};
constexpr uint64_t kClustersUsed = 39;
// TOS's layout: 1 + 2 * 5 + 7 sectors before the data, 711 clusters.
constexpr uint64_t kTosFreeBytes = (711 - kClustersUsed) * 1024;

std::vector<MdirEntry> entriesOf(const DiskListing& listing) {
    std::vector<MdirEntry> out;
    for (const DirectoryEntry& e : listing.entries)
        out.push_back({e.name, e.extension, e.directory ? "<DIR>" : std::to_string(e.size)});
    return out;
}

void expectRootListing(const DriveReading& reading, uint64_t freeBytes, DiskSystem system) {
    ASSERT_EQ(reading.fault, DriveFault::none);
    EXPECT_EQ(entriesOf(reading.listing), kRoot);
    EXPECT_EQ(reading.listing.freeBytes, freeBytes);
    EXPECT_TRUE(reading.listing.hasLabel);
    EXPECT_EQ(reading.listing.label, "GAMEDISK   ");
    EXPECT_EQ(reading.listing.system, system);
}

void expectMdirAgrees(const std::string& image, uint64_t freeBytes) {
    const MdirListing reference = mdir(image);
    EXPECT_EQ(reference.entries, kRoot);
    EXPECT_EQ(reference.freeBytes, std::to_string(freeBytes));
    EXPECT_EQ(reference.labelLine.substr(0, 30), " Volume in drive : is GAMEDISK");
}

struct ImageForm {
    const char* name;
    // Makes the file drive A is given from the raw image disk.st; an archive's member is empty.
    std::string (*make)(const ScratchFolder& scratch);
};

void PrintTo(const ImageForm& form, std::ostream* out) { *out << form.name; }

std::string msaOf(const ScratchFolder& scratch) {
    writeFile(scratch / "disk.msa", msa_writer::msaImage(readFile(scratch / "disk.st"), {}));
    return scratch / "disk.msa";
}

const ImageForm kForms[] = {
    {"St", [](const ScratchFolder& s) { return s / "disk.st"; }},
    {"GzippedSt",
     [](const ScratchFolder& s) {
         shell("gzip -c " + q(s / "disk.st") + " > " + q(s / "disk.st.gz"));
         return s / "disk.st.gz";
     }},
    {"Msa", msaOf},
    // The text comes first: the image is found by its MSA header.
    {"MsaInZipAfterText",
     [](const ScratchFolder& s) {
         msaOf(s);
         writeFile(s / "readme.txt", "Menu disk 12.\r\n");
         shell("cd " + q(s.path()) + " && zip -q box readme.txt disk.msa");
         return s / "box.zip";
     }},
};

class AtariImageTest : public ::testing::TestWithParam<ImageForm> {
protected:
    void SetUp() override { clearExitNotes(); }
    void TearDown() override { mapDrive('A', ""); }
    ScratchFolder scratch;
};

TEST_P(AtariImageTest, TosDiskListsAsMtoolsWroteIt) {
    const std::string raw = scratch / "disk.st";
    writeFile(raw, blankAtariStDisk());
    fillDisk(scratch, raw);
    expectMdirAgrees(raw, kTosFreeBytes);

    mapDrive('A', GetParam().make(scratch));
    const DriveReading root = readDriveDirectory('A');
    ASSERT_NO_FATAL_FAILURE(expectRootListing(root, kTosFreeBytes, DiskSystem::atariSt));
    EXPECT_FALSE(root.listing.hasSerial);
    EXPECT_EQ(root.listing.entries.at(0).date, packDosDate(1992, 10, 7));
    EXPECT_EQ(root.listing.entries.at(0).time, packDosTime(14, 30, 0));
    const DriveReading autoFolder = readDriveDirectory('A', {"AUTO       "});
    ASSERT_EQ(autoFolder.fault, DriveFault::none);
    const std::vector<MdirEntry> expected = {
        {".       ", "   ", "<DIR>"}, {"..      ", "   ", "<DIR>"}, {"STARTUP ", "PRG", "500"}};
    EXPECT_EQ(entriesOf(autoFolder.listing), expected);
    EXPECT_EQ(mdir(raw, "::AUTO").entries, expected);
    EXPECT_TRUE(exitNotes().empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, AtariImageTest, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

class AtariDiskTest : public ::testing::Test {
protected:
    void SetUp() override { clearExitNotes(); }
    void TearDown() override { mapDrive('A', ""); }
    DriveReading readA(const std::string& path) {
        mapDrive('A', path);
        return readDriveDirectory('A');
    }
    ScratchFolder scratch;
    std::string image = scratch / "disk.st";
};

// mformat's 720 KB layout: 1 + 2 * 3 + 7 sectors before the data, 713 clusters. The same FAT
// is a PC's with the PC's boot sector and an Atari's with TOS's.
TEST_F(AtariDiskTest, PcDiskGivenAnAtariBootSectorTurnsAtari) {
    shell("mformat -C -i " + q(image) + " -f 720 ::");
    fillDisk(scratch, image);
    constexpr uint64_t kFree = (713 - kClustersUsed) * 1024;
    expectMdirAgrees(image, kFree);
    const DriveReading pc = readA(image);
    expectRootListing(pc, kFree, DiskSystem::pc);
    EXPECT_TRUE(pc.listing.hasSerial);

    writeFile(image, withAtariBootSector(readFile(image)));
    expectMdirAgrees(image, kFree);
    const DriveReading atari = readA(image);
    expectRootListing(atari, kFree, DiskSystem::atariSt);
    EXPECT_FALSE(atari.listing.hasSerial);
}

// TOS never reads the media byte; a PC's reader would take the disk for none of its own.
TEST_F(AtariDiskTest, MediaByteNoPcUsesIsRead) {
    writeFile(image, blankAtariStDisk({.media = 0xF7}));
    addFile(scratch, image, "DEMO.PRG", 70000);
    const std::vector<MdirEntry> expected = {{"DEMO    ", "PRG", "70000"}};
    constexpr uint64_t kFree = (711 - 69) * 1024;
    EXPECT_EQ(mdir(image).entries, expected);
    EXPECT_EQ(mdir(image).freeBytes, std::to_string(kFree));
    const DriveReading reading = readA(image);
    ASSERT_EQ(reading.fault, DriveFault::none);
    EXPECT_EQ(entriesOf(reading.listing), expected);
    EXPECT_EQ(reading.listing.freeBytes, kFree);
    EXPECT_FALSE(reading.listing.hasLabel);
    EXPECT_EQ(reading.listing.system, DiskSystem::atariSt);
}

TEST_F(AtariDiskTest, CutMsaImageIsAGeneralFailureWithItsReason) {
    writeFile(image, blankAtariStDisk());
    fillDisk(scratch, image);
    const std::string msa = msa_writer::msaImage(readFile(image), {});
    writeFile(scratch / "cut.msa", msa.substr(0, msa.size() / 2));
    EXPECT_EQ(readA(scratch / "cut.msa").fault, DriveFault::generalFailure);
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0].rfind(scratch / "cut.msa: MSA track ", 0), 0u) << exitNotes()[0];
    EXPECT_NE(exitNotes()[0].find("runs past the end of the file"), std::string::npos) << exitNotes()[0];
}

}  // namespace
