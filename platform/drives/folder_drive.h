// SPDX-License-Identifier: MIT
// A host folder listed as DOS would list a disk: 8.3 names, DOS dates, the folder's name as
// the label and the free bytes of the smallest floppy that would hold it.
#pragma once

#include <string>
#include <vector>

#include "platform/drives/disk_listing.h"

// directoryPath as for readFatVolume: the 11-byte DOS names of the subdirectories. label:
// the text the host gave for the disk's label; empty for the folder's own name.
DriveReading readFolderDrive(const std::string& folder, const std::vector<std::string>& directoryPath = {},
                             const std::string& label = {});

// The host name of the entry of an open folder whose DOS name (its own or its alias) is
// name11; empty when there is none.
std::string findHostName(int dirFd, const std::string& name11);
