// SPDX-License-Identifier: MIT
// The MSA unpacker on arbitrary bytes, then the FAT reader on the disk it unpacks (an Atari
// ST's, mostly): any verdict is fine, a crash, a write past the disk or a hang is not.
#include <cstddef>
#include <cstdint>

#include "platform/disk_images/byte_source.h"
#include "platform/disk_images/msa_image.h"
#include "platform/drives/fat_volume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const UnwrappedSectors unpacked = unwrapMsaImage(data, size);
    if (unpacked.verdict != ContainerVerdict::unwrapped) return 0;
    MemorySource disk(unpacked.sectors.data(), unpacked.sectors.size());
    readFatVolume(disk);
    return 0;
}
