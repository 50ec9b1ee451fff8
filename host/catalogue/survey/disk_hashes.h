// SPDX-License-Identifier: MIT
// The hashes of a disk's image: of the file (or archive member) as stored, of the image a
// gzip unpacks to, and of the disk's sectors as read, whatever holds them.
#pragma once

#include <optional>

#include "host/catalogue/record/catalogue_row.h"
#include "platform/disk_images/sealed_helper/sealed_helper.h"
#include "platform/drives/disk_ref.h"

// None for a folder, a device or a file that cannot be read. helper: as diskSectorsOf takes
// it; without one, an image that needs it has no content hash. Reads only its inputs, so it
// may run on any thread when no helper is given.
std::optional<ImageHashes> hashDisk(const DiskRef& disk, SealedHelper* helper);
// The same for image bytes already in memory (an archive's member).
ImageHashes hashImageBytes(const std::vector<uint8_t>& image, SealedHelper* helper);
