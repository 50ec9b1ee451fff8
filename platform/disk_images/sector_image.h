// SPDX-License-Identifier: MIT
// A disk as the sectors an image format gave, in logical order, with the sectors it could
// not give marked; and the stream in which a reader process hands such a disk over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/disk_images/byte_source.h"

// No floppy nor any disk DOS of this age reads comes near this; a larger one is refused
// rather than held in memory.
constexpr uint64_t kLargestDiskBytes = uint64_t{64} << 20;

class SectorImage : public ByteSource {
public:
    SectorImage(uint32_t sectorSize, uint32_t sectorCount);
    uint64_t size() const override { return bytes_.size(); }
    // False when any sector it touches could not be read from the image.
    bool read(uint64_t offset, size_t length, uint8_t* out) override;

    uint32_t sectorSize() const { return sectorSize_; }
    uint32_t sectorCount() const { return static_cast<uint32_t>(readable_.size()); }
    uint8_t* sector(uint32_t index) { return &bytes_[size_t{index} * sectorSize_]; }
    const uint8_t* sector(uint32_t index) const { return &bytes_[size_t{index} * sectorSize_]; }
    void markReadable(uint32_t index) { readable_[index] = true; }
    bool readable(uint32_t index) const { return readable_[index]; }

private:
    uint32_t sectorSize_;
    std::vector<uint8_t> bytes_;
    std::vector<bool> readable_;
};

// The stream: sector size and count (32 bits each, little-endian), then per sector a byte
// that says whether it was read (1, followed by its bytes) or not (0).
bool validSectorLayout(uint64_t sectorSize, uint64_t sectorCount);
std::vector<uint8_t> sectorStreamHeader(uint32_t sectorSize, uint32_t sectorCount);
// Replaces what stream held (keeping its memory for the next image).
void putSectorStream(const SectorImage& image, std::vector<uint8_t>& stream);
// The reader process may have been taken over by a hostile image: every field is checked.
std::optional<SectorImage> parseSectorStream(const uint8_t* data, size_t size);
// The most bytes a valid stream can have, so that the receiver never holds more.
constexpr uint64_t kLargestSectorStream = 8 + kLargestDiskBytes + kLargestDiskBytes / 128;
