// SPDX-License-Identifier: MIT
#include "platform/disk_images/diskcopy_image.h"

#include "platform/disk_images/byte_order.h"

namespace {

constexpr size_t kHeaderLength = 0x54;
constexpr size_t kLongestName = 63;
constexpr uint16_t kPrivateWord = 0x0100;
constexpr size_t kSectorSize = 512, kTagBytesPerSector = 12;

// Each big-endian word is added, then the sum turned right by one bit.
uint32_t dataChecksum(const uint8_t* data, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2) {
        sum += be16(data + i);
        sum = sum >> 1 | sum << 31;
    }
    return sum;
}

}  // namespace

UnwrappedSectors unwrapDiskCopy(const uint8_t* data, size_t size) {
    UnwrappedSectors result;
    if (size < kHeaderLength || be16(data + 0x52) != kPrivateWord || data[0] > kLongestName) return result;
    const uint64_t dataSize = be32(data + 0x40), tagSize = be32(data + 0x44);
    // Whole sectors, and tags either absent or 12 bytes for each: a header that says otherwise
    // was never DiskCopy's.
    if (dataSize == 0 || dataSize % kSectorSize != 0 ||
        (tagSize != 0 && tagSize != dataSize / kSectorSize * kTagBytesPerSector))
        return result;
    if (kHeaderLength + dataSize + tagSize > size) {
        result.verdict = ContainerVerdict::damaged;
        result.reason = "DiskCopy image is shorter than its header says";
    } else if (dataChecksum(data + kHeaderLength, dataSize) != be32(data + 0x48)) {
        result.verdict = ContainerVerdict::damaged;
        result.reason = "DiskCopy data checksum wrong";
    } else {
        result.verdict = ContainerVerdict::unwrapped;
        result.sectors.assign(data + kHeaderLength, data + kHeaderLength + dataSize);
    }
    return result;
}
