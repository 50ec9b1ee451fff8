// SPDX-License-Identifier: MIT
// The Apple II readers and the 2IMG unwrapper on any bytes: a malformed disk is damaged or
// not theirs, never a crash, a read outside or a walk without end. The bytes are read as
// they stand (a ProDOS volume of any size) and laid into a 140K floppy twice: from its
// start, where ProDOS keeps its volume directory, and from track 17, where DOS 3.3 keeps its
// catalog; so seeds of a few KB reach every path of both readers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/disk_images/byte_source.h"
#include "platform/disk_images/two_img_image.h"
#include "platform/file_systems/apple_dos33_disk.h"
#include "platform/file_systems/prodos_disk.h"

namespace {

constexpr size_t kFloppyBytes = 143360;
constexpr size_t kTrack17 = 17 * 16 * 256;

// A verdict that says what it is: a tree of the Apple II's, or a reason in its own words.
void expectSound(const ForeignReading& reading, const char* system) {
    if (reading.verdict == ForeignVerdict::read && reading.disk.system != DiskSystem::apple2) std::abort();
    if (reading.verdict == ForeignVerdict::damaged && reading.reason.rfind(system, 0) != 0) std::abort();
}

void readBoth(const uint8_t* data, size_t size) {
    MemorySource disk(data, size);
    expectSound(readProdosDisk(disk), "ProDOS ");
    expectSound(readAppleDos33Disk(disk), "DOS 3.3 ");
}

void readAsFloppy(const uint8_t* data, size_t size, size_t at) {
    std::vector<uint8_t> floppy(kFloppyBytes);
    std::copy_n(data, std::min(size, kFloppyBytes - at), floppy.begin() + static_cast<std::ptrdiff_t>(at));
    readBoth(floppy.data(), floppy.size());
}

void readEveryWay(const uint8_t* data, size_t size) {
    readBoth(data, size);
    readAsFloppy(data, size, 0);
    readAsFloppy(data, size, kTrack17);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readEveryWay(data, size);
    const UnwrappedSectors unwrapped = unwrapTwoImg(data, size);
    if (unwrapped.verdict == ContainerVerdict::damaged && unwrapped.reason.rfind("2IMG ", 0) != 0) std::abort();
    if (unwrapped.verdict == ContainerVerdict::unwrapped) {
        if (unwrapped.sectors.size() > size) std::abort();
        readEveryWay(unwrapped.sectors.data(), unwrapped.sectors.size());
    }
    return 0;
}
