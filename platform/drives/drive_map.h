// SPDX-License-Identifier: MIT
// The drives of the virtual PC: which host path stands for A:, B: and C:, and reading a
// drive's directory whatever that path is (image file, block device or folder).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/drives/disk_listing.h"
#include "platform/drives/disk_ref.h"

class SealedHelper;

enum class DiskTitle;

// What A:, B: and C: hold as the virtual PC keeps them; an empty host path for an empty drive.
struct DriveMap {
    struct Drive {
        DiskRef disk;
        bool readSinceInsert = false;
    };
    std::array<Drive, 3> drives;
    std::array<std::string, 3> folderLabels;  // given by the host; empty: the folder's name
    DiskTitle title{};                        // the label A: and B: show (disk_title.h)
};

// The machine plugs its drive map in when it is built, with the helper that converts the
// images of every stack.
void plugDriveMap(DriveMap& drives, SealedHelper& imageHelper);

// The PC has drives A:, B: and C:; any other letter is no drive at all.
bool isDrive(char letter);
// letter A, B or C in either case; an empty host path leaves the drive empty.
void insertDisk(char letter, const DiskRef& disk);
void mapDrive(char letter, const std::string& hostPath);
DiskRef driveDisk(char letter);
// The host path of a drive; empty when nothing is mapped (or the letter is no drive).
std::string driveHostPath(char letter);
// Whether DOS has tried to read the drive since its disk was inserted.
bool driveReadSinceInsert(char letter);
// The label a folder drive shows instead of its folder's name; empty to show the name again.
void setFolderLabel(char letter, const std::string& text);
// Whether A: and B: show their disks' volume labels or names made from their file names.
void setDiskTitle(DiskTitle title);
// A drive mapped to a host folder (as C: always is) holds files DOS can open and create.
bool isFolderDrive(char letter);

// Looks at the drive afresh each time, so a disk inserted (an image created) between two
// reads is found by the second.
DriveReading readDriveDirectory(char letter, const std::vector<std::string>& directoryPath = {});
// The root of the drive's disk with its volume label as stored, whatever title is shown.
DriveReading readDriveRootAsStored(char letter);
