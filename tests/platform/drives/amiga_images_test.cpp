// SPDX-License-Identifier: MIT
// An Amiga floppy in drive A as an ADF, gzip'd as an ADZ, in a zip with a text file before it,
// and kept as flux (SCP and HFE written from the ADF): each listed as DOS would list it, from
// the same image that unadf reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drives/drive_map.h"
#include "tests/support/amiga_disk_writer.h"
#include "tests/support/amiga_flux_writer.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/unadf_listing.h"

namespace {

using namespace drive_test;

// Slots: 4 "ReadMe", 22 "Devs", 49 "Startup-Sequence", 57 "A long name.text". Taken on the
// OFS disk: root, bitmap, "ReadMe" 2, "Devs" 1, "system-configuration" 2,
// "Startup-Sequence" 2, "A long name.text" 1 + 700 bytes in 2 blocks: 12 of 1758.
AmigaDiskPlan workDisk() {
    AmigaDiskPlan plan;
    plan.volumeName = "Work Disk";
    plan.root = {
        amigaFile("Startup-Sequence", "echo \"Hello\"\n", {789, 61, 100}),
        amigaFile("A long name.text", std::string(700, 't')),
        amigaFile("ReadMe", std::string(100, 'r')),
        amigaFolder("Devs", {amigaFile("system-configuration", std::string(232, 's'))}),
    };
    return plan;
}

constexpr uint64_t kFreeBytes = (1758 - 12) * 512;

struct DosEntry {
    std::string name11;
    std::string size;  // "<DIR>" for a folder
    bool operator==(const DosEntry&) const = default;
};

std::vector<DosEntry> dosEntries(const DiskListing& listing) {
    std::vector<DosEntry> out;
    for (const DirectoryEntry& e : listing.entries)
        out.push_back({e.name + e.extension, e.directory ? "<DIR>" : std::to_string(e.size)});
    return out;
}

class AmigaImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t> bytes = writeAmigaDisk(workDisk()).bytes;
        writeFile(scratch / "work.adf", std::string(bytes.begin(), bytes.end()));
    }
    void TearDown() override { mapDrive('A', ""); }
    ScratchFolder scratch;
};

TEST_F(AmigaImageTest, FixtureIsWhatUnadfReads) {
    if (!haveUnadf()) GTEST_SKIP() << "unadf is not installed";
    const UnadfListing unadf = unadfListing(scratch / "work.adf");
    EXPECT_EQ(unadf.volumeName, "Work Disk");
    const std::vector<UnadfEntry> expected{
        {"ReadMe", "100", "1978/01/01 0:00:00"},
        {"Devs/", "", "1978/01/01 0:00:00"},
        {"Devs/system-configuration", "232", "1978/01/01 0:00:00"},
        {"Startup-Sequence", "13", "1980/02/29 1:01:02"},
        {"A long name.text", "700", "1978/01/01 0:00:00"},
    };
    EXPECT_EQ(unadf.entries, expected);
    EXPECT_EQ(unadfFileBytes(scratch / "work.adf", "A long name.text"), std::string(700, 't'));
}

// The flux images as a drive would have read the disk: the SCP's revolutions at a wavering
// speed, the HFE's index part-way through each track's sector 0.
TEST_F(AmigaImageTest, AdfAdzZipScpAndHfeListAsDosWould) {
    const std::string dir = shellQuoted(scratch.path());
    shell("gzip -c " + shellQuoted(scratch / "work.adf") + " > " + shellQuoted(scratch / "work.adz"));
    writeFile(scratch / "readme.txt", "An Amiga disk.\n");
    shell("cd " + dir + " && zip -q box.zip readme.txt work.adf");
    const std::string adf = readFile(scratch / "work.adf");
    writeFile(scratch / "work.scp", flux_writer::amigaScpImage(adf, flux_writer::kAmigaDD, 2, {0.03, 0.08, 5}));
    writeFile(scratch / "work.hfe", flux_writer::amigaHfeImage(adf, flux_writer::kAmigaDD));
    const std::vector<DosEntry> root{
        {"README     ", "100"},
        {"DEVS       ", "<DIR>"},
        {"STARTU~1   ", "13"},
        {"ALONGN~1TEX", "700"},
    };
    const std::vector<DosEntry> devs{{".          ", "<DIR>"}, {"..         ", "<DIR>"}, {"SYSTEM~1   ", "232"}};
    for (const char* image : {"work.adf", "work.adz", "box.zip", "work.scp", "work.hfe"}) {
        SCOPED_TRACE(image);
        mapDrive('A', scratch / image);
        const DriveReading reading = readDriveDirectory('A');
        ASSERT_EQ(reading.fault, DriveFault::none);
        EXPECT_EQ(reading.listing.system, DiskSystem::amiga);
        EXPECT_TRUE(reading.listing.hasLabel);
        EXPECT_EQ(reading.listing.label, "WORK DISK  ");
        EXPECT_EQ(dosEntries(reading.listing), root);
        EXPECT_EQ(reading.listing.freeBytes, kFreeBytes);
        EXPECT_EQ(reading.listing.entries.at(2).date, packDosDate(1980, 2, 29));
        EXPECT_EQ(reading.listing.entries.at(2).time, packDosTime(1, 1, 2));
        EXPECT_EQ(dosEntries(readDriveDirectory('A', {"DEVS       "}).listing), devs);
    }
}

}  // namespace
