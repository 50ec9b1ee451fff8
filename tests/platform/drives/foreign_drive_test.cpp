// SPDX-License-Identifier: MIT
// Another computer's tree as DOS lists it: 8.3 names by the folder rule, folders, the disk's
// own name as the label and its free count.
#include "platform/drives/foreign_drive.h"

#include <gtest/gtest.h>

namespace {

// Only the name and size are set. The folder flag, the time and the children keep the defaults of
// ForeignEntry.
ForeignEntry file(const std::string& name, uint64_t size) {
    ForeignEntry e;
    e.name = name;
    e.size = size;
    return e;
}

ForeignDisk sampleDisk() {
    ForeignDisk disk;
    disk.system = DiskSystem::amiga;
    disk.volumeName = "Workbench 1.3";
    disk.freeBytes = 12345;
    ForeignEntry devs;
    devs.name = "Devs";
    devs.folder = true;
    devs.modified = ForeignTime{1990, 3, 14, 15, 9, 26};
    // The child goes in before devs is pushed below, because push_back stores a copy. A child
    // added to the local afterwards would not reach the disk.
    devs.children.push_back(file("system-configuration", 232));
    disk.root.push_back(devs);
    disk.root.push_back(file("README", 10));
    disk.root.push_back(file("a long name.doc", 99));
    // Three times 254 is the 762 bytes the listing test expects.
    disk.root.push_back(file("GAME.PRG", 254 * 3));
    return disk;
}

TEST(ForeignDrive, RootListsNamesSizesFoldersLabelAndFree) {
    const DriveReading reading = listForeignDisk(sampleDisk());
    ASSERT_EQ(reading.fault, DriveFault::none);
    const DiskListing& l = reading.listing;
    EXPECT_EQ(l.system, DiskSystem::amiga);
    EXPECT_TRUE(l.hasLabel);
    // The name is put in capitals and cut to the 11 characters of a DOS label, which drops the
    // ".3".
    EXPECT_EQ(l.label, "WORKBENCH 1");
    EXPECT_EQ(l.freeBytes, 12345u);
    // The assertion ends the test on a wrong count, before the indexing below could run past the
    // end.
    ASSERT_EQ(l.entries.size(), 4u);
    // Name and extension are held apart, padded to 8 and 3, so joined they are 11 characters with
    // no dot.
    EXPECT_EQ(l.entries[0].name + l.entries[0].extension, "DEVS       ");
    EXPECT_TRUE(l.entries[0].directory);
    EXPECT_EQ(l.entries[0].date, packDosDate(1990, 3, 14));
    EXPECT_EQ(l.entries[1].name + l.entries[1].extension, "README     ");
    EXPECT_EQ(l.entries[1].size, 10u);
    // Without its spaces the name has nine letters, one too many, so six are kept and ~1 follows.
    EXPECT_EQ(l.entries[2].name + l.entries[2].extension, "ALONGN~1DOC");
    EXPECT_EQ(l.entries[3].name + l.entries[3].extension, "GAME    PRG");
    EXPECT_EQ(l.entries[3].size, 762u);
}

TEST(ForeignDrive, SubfolderStartsWithDotEntriesAndMissingOneIsPathNotFound) {
    // A path element is the padded 11-character form, just as a listing gives it.
    const DriveReading devs = listForeignDisk(sampleDisk(), {"DEVS       "});
    ASSERT_EQ(devs.fault, DriveFault::none);
    ASSERT_EQ(devs.listing.entries.size(), 3u);
    EXPECT_EQ(devs.listing.entries[0].name, ".       ");
    EXPECT_EQ(devs.listing.entries[1].name, "..      ");
    EXPECT_EQ(devs.listing.entries[2].name + devs.listing.entries[2].extension, "SYSTEM~1   ");
    // README exists but is a file, and that gives the same fault as a name that is absent.
    EXPECT_EQ(listForeignDisk(sampleDisk(), {"README     "}).fault, DriveFault::pathNotFound);
    EXPECT_EQ(listForeignDisk(sampleDisk(), {"NOPE       "}).fault, DriveFault::pathNotFound);
}

TEST(ForeignDrive, DiskWithoutNameHasNoLabel) {
    ForeignDisk disk = sampleDisk();
    disk.volumeName.clear();
    EXPECT_FALSE(listForeignDisk(disk).listing.hasLabel);
}

}  // namespace
