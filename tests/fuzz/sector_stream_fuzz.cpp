// SPDX-License-Identifier: MIT
// The path from an image format's sectors to the FAT reader: the stream the reader process
// sends (which a hostile image may have taken over), then the directory of what it gave.
#include <cstddef>
#include <cstdint>

#include "platform/disk_images/sector_image.h"
#include "platform/drives/fat_volume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = parseSectorStream(data, size);
    if (!image) return 0;
    const DriveReading root = readFatVolume(*image);
    int followed = 0;
    for (const DirectoryEntry& entry : root.listing.entries) {
        if (!entry.directory || ++followed > 4) continue;
        readFatVolume(*image, {entry.name + entry.extension});
    }
    return 0;
}
