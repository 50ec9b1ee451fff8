// SPDX-License-Identifier: MIT
// The walk through a disk's folders: paths from the root, the disk's own names beside DOS's,
// and an end to folders that nest without end.
#include "host/catalogue/survey/disk_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

DirectoryEntry entry(const std::string& name11, uint32_t size, bool folder, const std::string& original = {}) {
    DirectoryEntry e;
    e.name = name11.substr(0, 8);
    e.extension = name11.substr(8, 3);
    e.size = size;
    e.directory = folder;
    e.date = packDosDate(1993, 5, 6);
    e.time = packDosTime(10, 20, 30);
    e.originalName = original;
    return e;
}

DriveReading listingOf(std::vector<DirectoryEntry> entries) {
    DriveReading reading;
    reading.listing.entries = std::move(entries);
    return reading;
}

TEST(DiskFiles, EveryFolderIsWalkedWithItsPath) {
    const DiskListing root =
        listingOf({entry("README  TXT", 10, false), entry("GAMES      ", 0, true, "Games")}).listing;
    std::map<std::string, DriveReading> folders;
    folders["GAMES      "] =
        listingOf({entry(".          ", 0, true), entry("..         ", 0, true),
                   entry("SPACE~1 EXE", 500, false, "Space Quest.exe"), entry("SAVES      ", 0, true)});
    folders["GAMES      /SAVES      "] = listingOf({entry("SLOT1   SAV", 7, false)});
    const auto files = filesOfDisk(root, [&](const std::vector<std::string>& path) {
        std::string key;
        for (const std::string& part : path) key += (key.empty() ? "" : "/") + part;
        const auto found = folders.find(key);
        return found == folders.end() ? driveFault(DriveFault::pathNotFound) : found->second;
    });
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0].path, "\\README.TXT");
    EXPECT_EQ(files[0].originalName, "README.TXT") << "a FAT name is its own";
    EXPECT_EQ(files[0].modified, "1993-05-06 10:20:30");
    EXPECT_EQ(files[1].path, "\\GAMES");
    EXPECT_TRUE(files[1].folder);
    EXPECT_EQ(files[1].originalName, "Games");
    EXPECT_EQ(files[2].path, "\\GAMES\\SPACE~1.EXE");
    EXPECT_EQ(files[2].name, "SPACE~1.EXE");
    EXPECT_EQ(files[2].originalName, "Space Quest.exe");
    EXPECT_EQ(files[2].size, 500u);
    EXPECT_EQ(files[4].path, "\\GAMES\\SAVES\\SLOT1.SAV");
}

TEST(DiskFiles, AFolderThatHoldsItselfEndsAtDosDepth) {
    const DriveReading loop = listingOf({entry("LOOP       ", 0, true)});
    size_t reads = 0;
    const auto files = filesOfDisk(loop.listing, [&](const std::vector<std::string>&) {
        ++reads;
        return loop;
    });
    EXPECT_EQ(reads, kDeepestCatalogueFolder);
    EXPECT_EQ(files.size(), kDeepestCatalogueFolder + 1);
}

}  // namespace
