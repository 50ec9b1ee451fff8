// SPDX-License-Identifier: MIT
// The Macintosh readers on arbitrary bytes: HFS and MFS on the disk as it stands, and again on
// the sectors inside when the bytes unwrap as a DiskCopy image. Any verdict is fine; a crash,
// a hang or a read outside is not.
#include <cstddef>
#include <cstdint>

#include "platform/disk_images/byte_source.h"
#include "platform/disk_images/diskcopy_image.h"
#include "platform/file_systems/hfs_disk.h"
#include "platform/file_systems/mfs_disk.h"

namespace {

void readAsMac(const uint8_t* data, size_t size) {
    MemorySource disk(data, size);
    readHfsDisk(disk);
    readMfsDisk(disk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readAsMac(data, size);
    const UnwrappedSectors unwrapped = unwrapDiskCopy(data, size);
    if (unwrapped.verdict == ContainerVerdict::unwrapped) readAsMac(unwrapped.sectors.data(), unwrapped.sectors.size());
    return 0;
}
