// SPDX-License-Identifier: MIT
// A disk of another computer listed as DOS would list it: the 8.3 names a folder drive
// gives, the disk's own name as its label, its own sizes and free count.
#pragma once

#include <string>
#include <vector>

#include "platform/drives/disk_listing.h"
#include "platform/file_systems/foreign_tree.h"

// directoryPath as for readFatVolume: the 11-byte DOS names of the folders from the root.
DriveReading listForeignDisk(const ForeignDisk& disk, const std::vector<std::string>& directoryPath = {});
