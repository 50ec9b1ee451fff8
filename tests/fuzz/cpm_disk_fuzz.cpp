// SPDX-License-Identifier: MIT
// The CP/M reader on arbitrary bytes: as they are, and laid over a formatted (0xE5) disk of
// each size it knows where one of its formats keeps the directory, so that every input
// reaches the directory code. Any verdict is fine, a crash or a read outside is not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/cpm_disk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource raw(data, size);
    readCpmDisk(raw);
    struct Layout {
        size_t diskBytes, directory;
    };
    // CPC data, +3 and CPC system directories on tracks 0, 1 and 2; the 3740's on track 2.
    for (const Layout layout : {Layout{184320, 0}, Layout{184320, 4608}, Layout{184320, 9216}, Layout{256256, 6656}}) {
        std::vector<uint8_t> image(layout.diskBytes, 0xE5);
        std::copy_n(data, std::min(size, layout.diskBytes - layout.directory), image.begin() + layout.directory);
        MemorySource disk(image.data(), image.size());
        readCpmDisk(disk);
    }
    return 0;
}
