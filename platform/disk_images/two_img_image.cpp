// SPDX-License-Identifier: MIT
#include "platform/disk_images/two_img_image.h"

#include <cstring>
#include <string>

namespace {

// Checks a 2IMG header and copies out the run of sectors it points to. The signature decides
// whether the image is one at all; after that every refusal is a damaged verdict with its reason,
// built by damaged().
constexpr size_t kHeaderBytes = 64;
constexpr uint32_t kDosOrder = 0, kProdosOrder = 1, kNibbles = 2;
// 64 bits wide, so that multiplying a 32-bit block count by it cannot wrap.
constexpr uint64_t kBlockBytes = 512;

uint32_t littleEndian32(const uint8_t* p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

UnwrappedSectors damaged(std::string reason) {
    UnwrappedSectors result;
    result.verdict = ContainerVerdict::damaged;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

UnwrappedSectors unwrapTwoImg(const uint8_t* data, size_t size) {
    // The size is tested first, which keeps the signature and every header field read below in
    // bounds.
    if (size < kHeaderBytes || std::memcmp(data, "2IMG", 4) != 0) return {};
    const uint32_t format = littleEndian32(data + 0x0C);
    if (format == kNibbles) return damaged("2IMG nibble images are not supported");
    if (format != kDosOrder && format != kProdosOrder)
        return damaged("2IMG image format " + std::to_string(format) + " is unknown");
    const uint64_t offset = littleEndian32(data + 0x18);
    uint64_t length = littleEndian32(data + 0x1C);
    // Some writers leave the length out of a ProDOS-ordered image and give only its blocks.
    if (length == 0 && format == kProdosOrder) length = littleEndian32(data + 0x14) * kBlockBytes;
    if (length == 0) return damaged("2IMG image holds no disk");
    if (offset < kHeaderBytes) return damaged("2IMG disk data overlaps the header");
    // Testing offset first keeps size - offset from wrapping. With offset 64 and length 143360, a
    // file of 143424 bytes just fits.
    if (offset > size || length > size - offset) return damaged("2IMG disk data runs past the end of the file");
    UnwrappedSectors result;
    result.verdict = ContainerVerdict::unwrapped;
    result.sectors.assign(data + offset, data + offset + length);
    return result;
}
