// SPDX-License-Identifier: MIT
// The disk changer on a virtual PC set up as the program sets it up: stacks from paths and
// archives, the next disk after each print run that read the drive, Ctrl-F4, the status text.
#include "host/box/disk_changer.h"

#include <gtest/gtest.h>

#include "host/machine_setup.h"
#include "platform/drives/drive_map.h"
#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"
#include "platform/printer_port.h"
#include "program/state/app_state.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

class DiskChangerTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetVirtualPc();
        initAppState();
        for (const char* label : {"ONE", "TWO", "THREE"}) makeImage(scratch / label, 360, label);
    }
    void TearDown() override {
        takeDownVirtualPc();
        resetVirtualPc();
    }

    void setUp(std::vector<std::string> driveA, std::vector<std::string> driveB = {}) {
        HostOptions options;
        options.driveA = std::move(driveA);
        options.driveB = std::move(driveB);
        options.printer = printerTargetOf(scratch / "labels.prn");
        options.sound = "none";
        ASSERT_EQ(setUpVirtualPc(options), "");
        printerIdle();
    }

    // What DIR A: would see: the label, or why there is none.
    std::string diskIn(char letter) {
        const DriveReading reading = readDriveDirectory(letter);
        if (reading.fault == DriveFault::notReady) return "not ready";
        return reading.fault == DriveFault::none ? reading.listing.label.substr(0, reading.listing.label.find(' '))
                                                 : "fault";
    }

    void printRun() {
        printerWrite("label\r\n");
        printerIdle();
    }

    ScratchFolder scratch;
};

// An archive is read once from its start: its disks come in the order it holds them.
TEST_F(DiskChangerTest, ArchivesOfSeveralImagesGiveOneDiskEachInTheArchivesOrder) {
    shell("cd " + shellQuoted(scratch.path()) + " && zip -q box.zip TWO ONE && zip -q single.zip THREE");
    DiskStack stack = DiskStack::fromPaths({scratch / "THREE", scratch / "box.zip", scratch / "single.zip"});
    EXPECT_EQ(stack.count(), 4u);
    std::vector<std::string> names;
    for (; stack.current() != nullptr; stack.takeNext()) names.push_back(stack.current()->displayName);
    EXPECT_EQ(names, (std::vector<std::string>{scratch / "THREE", scratch / "box.zip:TWO", scratch / "box.zip:ONE",
                                               scratch / "single.zip:THREE"}));
}

// Known only from its unpacked bytes, unlike the other archives.
TEST_F(DiskChangerTest, AGzippedTarOfImagesIsAStackOfItsDisks) {
    shell("cd " + shellQuoted(scratch.path()) + " && tar -czf box.tar.gz TWO ONE");
    setUp({scratch / "box.tar.gz"});
    EXPECT_EQ(diskIn('A'), "TWO");
    printRun();
    EXPECT_EQ(diskIn('A'), "ONE");
}

// The status row names a disk that cannot be unpacked with the archive's reason.
TEST_F(DiskChangerTest, TheStatusRowGivesADamagedMembersReason) {
    // Stored: the second image's data follows the first member and its own header (30 bytes
    // and a 3-byte name each).
    shell("cd " + shellQuoted(scratch.path()) + " && zip -q -0 box.zip ONE TWO THREE");
    std::string zip = readFile(scratch / "box.zip");
    zip[30 + 3 + 368640 + 30 + 3 + 100000] ^= 0x55;
    writeFile(scratch / "box.zip", zip);
    setUp({scratch / "box.zip"});
    EXPECT_EQ(diskStatusText(), "A: " + scratch / "box.zip:ONE" + ", 1 of 3");
    EXPECT_EQ(diskIn('A'), "ONE");
    printRun();
    EXPECT_EQ(diskIn('A'), "fault");
    EXPECT_EQ(diskStatusText().rfind("A: " + scratch / "box.zip:TWO" + ", 2 of 3: ZIP bad CRC: ", 0), 0u)
        << diskStatusText();
    printRun();
    EXPECT_EQ(diskIn('A'), "THREE");
}

// A compressed tar tells how many disks it holds only as it is read.
TEST_F(DiskChangerTest, ACompressedTarsCountGrowsAsItIsRead) {
    shell("cd " + shellQuoted(scratch.path()) + " && tar -czf box.tgz ONE TWO THREE");
    setUp({scratch / "box.tgz"});
    EXPECT_EQ(diskStatusText(), "A: " + scratch / "box.tgz:ONE" + ", 1 of 2+");
    for (const char* disk : {"ONE", "TWO"}) {
        EXPECT_EQ(diskIn('A'), disk);
        printRun();
    }
    EXPECT_EQ(diskStatusText(), "A: " + scratch / "box.tgz:THREE" + ", 3 of 4+");
    EXPECT_EQ(diskIn('A'), "THREE");
    printRun();
    EXPECT_EQ(diskStatusText(), "A: no disk, all 3 done");
}

// One image in a compressed tar is found to be the only disk only once the tar is read
// through; it stays in its drive all the same.
TEST_F(DiskChangerTest, TheOnlyImageOfACompressedTarStaysInItsDrive) {
    shell("cd " + shellQuoted(scratch.path()) + " && tar -czf one.tgz ONE");
    setUp({scratch / "one.tgz"});
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(diskIn('A'), "ONE");
        printRun();
    }
    EXPECT_EQ(diskIn('A'), "ONE");
    EXPECT_EQ(diskStatusText(), "");
}

TEST_F(DiskChangerTest, EachRunThatReadTheDiskBringsTheNextAndTheLastLeavesTheDriveEmpty) {
    setUp({scratch / "ONE", scratch / "TWO", scratch / "THREE"});
    EXPECT_EQ(diskStatusText(), "A: " + scratch / "ONE" + ", 1 of 3");
    printRun();  // blank labels: no disk was read, none changes
    EXPECT_EQ(diskIn('A'), "ONE");
    printRun();
    EXPECT_EQ(diskIn('A'), "TWO");
    EXPECT_EQ(diskStatusText(), "A: " + scratch / "TWO" + ", 2 of 3");
    printRun();
    EXPECT_EQ(diskIn('A'), "THREE");
    printRun();
    EXPECT_EQ(diskIn('A'), "not ready");
    EXPECT_EQ(diskStatusText(), "A: no disk, all 3 done");
    printRun();
    EXPECT_EQ(diskIn('A'), "not ready");
}

TEST_F(DiskChangerTest, CtrlF4ChangesTheDiskOfTheDriveReadAndNeverReachesTheProgram) {
    setUp({scratch / "ONE", scratch / "TWO"}, {scratch / "THREE", scratch / "ONE"});
    AppState.readDrive = "B:";
    pc().keyboard.push(kCtrlF4Key);
    EXPECT_FALSE(pc().keyboard.hasKey());
    EXPECT_EQ(diskIn('B'), "ONE");
    EXPECT_EQ(diskIn('A'), "ONE");
    EXPECT_EQ(pc().presenter->statusLine, "A: " + scratch / "ONE" + ", 1 of 2   B: " + scratch / "ONE" + ", 2 of 2");
    pc().keyboard.push(std::string("\0\x3e", 2));  // plain F4 is the program's
    EXPECT_TRUE(pc().keyboard.hasKey());
}

TEST_F(DiskChangerTest, ASingleDiskStaysInItsDrive) {
    setUp({scratch / "ONE"});
    EXPECT_EQ(diskStatusText(), "");
    EXPECT_EQ(diskIn('A'), "ONE");
    printRun();
    pc().keyboard.push(kCtrlF4Key);
    EXPECT_EQ(diskIn('A'), "ONE");
}

}  // namespace
