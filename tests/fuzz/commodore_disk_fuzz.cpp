// SPDX-License-Identifier: MIT
// The Commodore reader on arbitrary directory tracks. Commodore images are known by size, so
// the input's first byte picks the drive and the rest is the image from its directory track
// on, zero-padded or cut to the image's size: small inputs reach the header and directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/commodore_disk.h"

namespace {

struct Drive {
    size_t imageBytes;
    size_t directoryTrackAt;
};

// 1541 (35 and 40 tracks) and 1571 with track 18 after 17 tracks of 21 sectors; 1581 with
// track 40 after 39 tracks of 40.
constexpr Drive kDrives[] = {{174848, 357 * 256}, {196608, 357 * 256}, {349696, 357 * 256}, {819200, 39 * 40 * 256}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Drive& drive = kDrives[data[0] % std::size(kDrives)];
    std::vector<uint8_t> image(drive.imageBytes);
    const size_t length = std::min(size - 1, image.size() - drive.directoryTrackAt);
    std::copy(data + 1, data + 1 + length, image.begin() + static_cast<std::ptrdiff_t>(drive.directoryTrackAt));
    MemorySource disk(image.data(), image.size());
    readCommodoreDisk(disk);
    return 0;
}
