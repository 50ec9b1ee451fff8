// Reading the directory of a disk image file, whatever it is: a raw sector image (read in
// place, the fast path), an image in one of libdsk's archival formats, or either of those
// compressed or inside an archive.
#pragma once

#include <string>
#include <vector>

#include "platform/drives/disk_listing.h"

// fd: the image file, open for reading. member: for an archive, the image inside it (empty
// for its first). hostPath only names the file in a note for standard error.
DriveReading readDiskImage(int fd, uint64_t size, const std::string& member, const std::string& hostPath,
                           const std::vector<std::string>& directoryPath);
