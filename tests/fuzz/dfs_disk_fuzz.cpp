// SPDX-License-Identifier: MIT
// The DFS reader on arbitrary bytes: as they are, and padded to a double-sided 80-track
// image so that a second side's catalogue is looked for. Any verdict is fine, a crash or a
// read outside is not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/dfs_disk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource raw(data, size);
    readDfsDisk(raw);
    constexpr size_t kDoubleSided = 2 * 80 * 10 * 256;
    std::vector<uint8_t> image(kDoubleSided, 0);
    std::copy_n(data, std::min(size, kDoubleSided), image.begin());
    MemorySource padded(image.data(), image.size());
    readDfsDisk(padded);
    return 0;
}
