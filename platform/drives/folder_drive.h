// A host folder listed as DOS would list a disk: 8.3 names, DOS dates, the free bytes of the
// host file system as DOS could report them.
#pragma once

#include <string>
#include <vector>

#include "platform/drives/disk_listing.h"

// DOS's free-space service counts at most 65535 clusters of 32 KB.
constexpr uint64_t kLargestDosFreeBytes = 65535ull * 32768ull;

// directoryPath as for readFatVolume: the 11-byte DOS names of the subdirectories.
DriveReading readFolderDrive(const std::string& folder, const std::vector<std::string>& directoryPath = {});

// The host name of the entry of an open folder whose DOS name (its own or its alias) is
// name11; empty when there is none.
std::string findHostName(int dirFd, const std::string& name11);
