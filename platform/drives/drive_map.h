// The drives of the virtual PC: which host path stands for A:, B: and C:, and reading a
// drive's directory whatever that path is (image file, block device or folder).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/drives/disk_listing.h"

// The host paths of A:, B: and C: as the virtual PC holds them; empty for an empty drive.
struct DriveMap {
    std::array<std::string, 3> paths;
};

// The PC has drives A:, B: and C:; any other letter is no drive at all.
bool isDrive(char letter);
// letter A, B or C in either case; an empty path leaves the drive empty.
void mapDrive(char letter, const std::string& hostPath);
// The host path of a drive; empty when nothing is mapped (or the letter is no drive).
std::string driveHostPath(char letter);
// A drive mapped to a host folder (as C: always is) holds files DOS can open and create.
bool isFolderDrive(char letter);

// Looks at the drive afresh each time, so a disk inserted (an image created) between two
// reads is found by the second.
DriveReading readDriveDirectory(char letter, const std::vector<std::string>& directoryPath = {});
