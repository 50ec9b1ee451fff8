// SPDX-License-Identifier: MIT
#include "platform/disk_images/sector_image.h"

#include <cstring>

namespace {

// Holds a disk as one flat byte buffer with a readable flag per sector, and turns it into a
// little-endian stream and back. parseSectorStream checks the layout before it allocates, then
// walks the flags and fills sectors in the order putSectorStream wrote them.
uint32_t u32(const uint8_t* p) {
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

SectorImage::SectorImage(uint32_t sectorSize, uint32_t sectorCount)
    : sectorSize_(sectorSize), bytes_(size_t{sectorSize} * sectorCount), readable_(sectorCount, false) {}

bool SectorImage::read(uint64_t offset, size_t length, uint8_t* out) {
    // Subtracting from the size, rather than adding offset and length, keeps a huge length from
    // wrapping past the check.
    if (offset > bytes_.size() || length > bytes_.size() - offset) return false;
    if (length == 0) return true;
    // With 512-byte sectors, offset 1000 and length 100 touch sectors 1 to 2 (1099 / 512). Length
    // 0 has already returned, so the subtraction cannot go below the offset.
    const uint64_t last = (offset + length - 1) / sectorSize_;
    for (uint64_t s = offset / sectorSize_; s <= last; ++s)
        if (!readable_[s]) return false;
    std::memcpy(out, &bytes_[offset], length);
    return true;
}

bool validSectorLayout(uint64_t sectorSize, uint64_t sectorCount) {
    const bool powerOfTwo = sectorSize != 0 && (sectorSize & (sectorSize - 1)) == 0;
    return powerOfTwo && sectorSize >= 128 && sectorSize <= 8192 && sectorCount >= 1 &&
           sectorCount * sectorSize <= kLargestDiskBytes;
}

std::vector<uint8_t> sectorStreamHeader(uint32_t sectorSize, uint32_t sectorCount) {
    std::vector<uint8_t> header;
    putU32(header, sectorSize);
    putU32(header, sectorCount);
    return header;
}

void putSectorStream(const SectorImage& image, std::vector<uint8_t>& stream) {
    stream.clear();
    putU32(stream, image.sectorSize());
    putU32(stream, image.sectorCount());
    for (uint32_t s = 0; s < image.sectorCount(); ++s) {
        stream.push_back(image.readable(s) ? 1 : 0);
        if (image.readable(s)) stream.insert(stream.end(), image.sector(s), image.sector(s) + image.sectorSize());
    }
}

std::optional<SectorImage> parseSectorStream(const uint8_t* data, size_t size) {
    if (size < 8) return std::nullopt;
    const uint32_t sectorSize = u32(data), sectorCount = u32(data + 4);
    if (!validSectorLayout(sectorSize, sectorCount)) return std::nullopt;
    SectorImage image(sectorSize, sectorCount);
    size_t at = 8;
    for (uint32_t s = 0; s < sectorCount; ++s) {
        if (at >= size || data[at] > 1) return std::nullopt;
        if (data[at++] == 0) continue;
        // The flag has been consumed, so at is at most size and the difference cannot wrap.
        if (size - at < sectorSize) return std::nullopt;
        std::memcpy(image.sector(s), data + at, sectorSize);
        image.markReadable(s);
        at += sectorSize;
    }
    // Bytes left over after the last sector make the whole stream invalid.
    if (at != size) return std::nullopt;
    return image;
}
