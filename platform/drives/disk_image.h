// SPDX-License-Identifier: MIT
// Reading the directory of a disk image file, whatever it is: a raw sector image (read in
// place, the fast path), an image in one of libdsk's archival formats, a flux image (HFE,
// SCP), or any of those compressed or inside an archive.
#pragma once

#include <string>
#include <vector>

#include "platform/disk_images/archive_stream.h"
#include "platform/disk_images/sealed_helper/sealed_helper.h"
#include "platform/drives/disk_listing.h"

// fd: the image file, open for reading. member: for an archive, the image inside it (empty
// for its first). hostPath only names the file in a note for standard error. helper converts
// the images that need a sealed helper, one after another.
DriveReading readDiskImage(int fd, uint64_t size, const std::string& member, const std::string& hostPath,
                           const std::vector<std::string>& directoryPath, SealedHelper& helper);

// "box.zip:disk042.img" for a member, the path alone for a lone stream.
std::string packedSourceName(const std::string& hostPath, const std::string& member);
// A member an archive stream has unpacked (archive_stream.h); its reason, if it has one, is
// noted for standard error under the archive's path and its name.
DriveReading readPackedMember(const PackedMember& member, const std::string& hostPath,
                              const std::vector<std::string>& directoryPath, SealedHelper& helper);
