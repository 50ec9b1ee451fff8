// SPDX-License-Identifier: MIT
// A disk's sectors as they read, whatever the image wraps them in, so that one disk kept as
// .img, .img.gz and .imd is known for one: the catalogue hashes them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/disk_images/byte_source.h"
#include "platform/disk_images/sealed_helper/sealed_helper.h"

enum class SectorsFound {
    asStored,   // the image is its sectors (a raw image, or one a file system reads as it is)
    unwrapped,  // a container's (2IMG, DiskCopy, MSA), in sectors
    converted,  // every sector asked of the sealed helper (libdsk's formats, flux)
    none,       // no reader knows the disk, or a helper was needed and none was given
};

struct DiskSectors {
    SectorsFound found = SectorsFound::none;
    std::vector<uint8_t> sectors;  // empty for asStored and none
};

// image: the bytes of an image as unpacked. helper: null where the sealed helper may not be
// used (another thread than the drives'); such disks then give none. A sector the helper
// cannot read counts as zeros, as a raw dump of the disk would hold.
DiskSectors diskSectorsOf(const std::vector<uint8_t>& image, SealedHelper* helper);
// Whether the drive reads the image as it stands (a FAT disk or another system's), so that
// its bytes are its sectors: what diskSectorsOf calls asStored, for one not in memory.
bool readsAsItStands(ByteSource& image);
