// SPDX-License-Identifier: MIT
// The FAT reader on arbitrary disk bytes: any fault is fine, a crash or a read outside is not.
#include <cstddef>
#include <cstdint>

#include "platform/disk_images/byte_source.h"
#include "platform/drives/fat_volume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource disk(data, size);
    const DriveReading root = readFatVolume(disk);
    // Follow the chains of the first few subdirectories too.
    int followed = 0;
    for (const DirectoryEntry& entry : root.listing.entries) {
        if (!entry.directory || ++followed > 4) continue;
        readFatVolume(disk, {entry.name + entry.extension});
    }
    return 0;
}
