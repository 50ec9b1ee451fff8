// SPDX-License-Identifier: MIT
// The way out of a menu started without a disk: how to give one, and the sample disk.
#include "host/options/way_out_hints.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks what a user is told when the menu starts with neither drive given. noDriveHints returns
// whole lines and noDriveStatus a single one for the status row; both say nothing once a drive has
// a disk, and mention the sample only if its file exists. installedSampleDisk and sampleDiskFor
// supply that file's path, the latter judging by where the running program lies.
TEST(NoDriveHints, HowToGiveADiskAndTheSampleDiskWhenItIsThere) {
    const std::string base = std::getenv("QUORVEX_TEST_TMP") != nullptr ? std::getenv("QUORVEX_TEST_TMP") : "/tmp";
    std::filesystem::create_directories(base);
    std::string folder = base + "/hints-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string sample = folder + "/sample-disk.img";
    std::ofstream(sample) << "disk";
    const std::string howTo = "no disk in drive A: give one with --drive-a=IMAGE|FOLDER|DEVICE";
    struct Case {
        const char* name;
        std::vector<std::string> driveA, driveB;
        std::string sampleDisk;
        std::vector<std::string> lines;
    };
    // The third row passes a path that exists but is a folder, so existence alone must not be
    // enough. In the last two rows a disk in either drive silences the hints although the sample
    // is there.
    const Case cases[] = {
        {"no drive, the sample installed", {}, {}, sample, {howTo, "try the sample disk: quorvex --drive-a=" + sample}},
        {"no drive, no sample", {}, {}, folder + "/missing.img", {howTo}},
        {"a folder is no sample", {}, {}, folder, {howTo}},
        {"drive A: given", {"a.img"}, {}, sample, {}},
        {"drive B: given", {}, {"b.img"}, sample, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostOptions options;
        options.driveA = c.driveA;
        options.driveB = c.driveB;
        EXPECT_EQ(noDriveHints(options, c.sampleDisk), c.lines);
    }
    std::filesystem::remove_all(folder);
}

TEST(NoDriveHints, TheInstalledSampleDiskIsUnderThePrefixDataFolder) {
    // The install prefix varies, so only the path's end and its leading slash are checked.
    EXPECT_TRUE(installedSampleDisk().ends_with("/share/quorvex/sample-disk.img")) << installedSampleDisk();
    EXPECT_EQ(installedSampleDisk().front(), '/');
}

TEST(NoDriveStatus, OneLineOfTheStatusRowWithTheSampleWhenItIsThere) {
    HostOptions none;
    // Without a sample the line lists all three kinds of disk; with one, the sample's path follows
    // IMAGE instead.
    EXPECT_EQ(noDriveStatus(none, "/usr/share/quorvex/none.img"), "no disk: quorvex --drive-a=IMAGE|FOLDER|DEVICE");
    const std::string sample = std::string(QUORVEX_SOURCE_DIR) + "/samples/sample-disk.img";
    EXPECT_EQ(noDriveStatus(none, sample), "no disk: quorvex --drive-a=IMAGE (sample: " + sample + ")");
    HostOptions withB;
    withB.driveB = {"b.img"};
    EXPECT_EQ(noDriveStatus(withB, sample), "");
}

// The program of the build tree, not yet installed, offers the source tree's sample; a
// program anywhere else only the installed one.
TEST(SampleDisk, InstalledElseTheSourceTreesForTheBuildTreesProgram) {
    const std::string inSource = std::string(QUORVEX_SOURCE_DIR) + "/samples/sample-disk.img";
    // The machine may or may not have the program installed, so the expected values are worked out
    // from that, and an installed sample wins in all three cases.
    const bool installed = std::filesystem::exists(installedSampleDisk());
    EXPECT_EQ(sampleDiskFor(QUORVEX_BINARY), installed ? installedSampleDisk() : inSource);
    // /bin/sh exists but lies outside the build tree, and the next path names nothing at all; both
    // yield an empty path when no sample is installed.
    EXPECT_EQ(sampleDiskFor("/bin/sh"), installed ? installedSampleDisk() : "");
    EXPECT_EQ(sampleDiskFor("/no/such/program"), installed ? installedSampleDisk() : "");
}

}  // namespace
