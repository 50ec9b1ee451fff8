// SPDX-License-Identifier: MIT
// Flux images of IBM MFM and Amiga floppies (HFE version 1, SCP) decoded to the disk's
// sectors: bytes in, the sectors or the reason they cannot be had out. Nothing else is
// touched, so the decoder can run wherever outside data is parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/disk_images/sector_image.h"

// A flux image keeps every revolution of every track: a few hundred megabytes may still be
// one floppy.
constexpr uint64_t kLargestFluxBytes = uint64_t{256} << 20;

// True for a file that says it is a flux image (its first bytes).
bool isFluxImage(const uint8_t* head, size_t length);

// The most an image that begins with these bytes may unpack to: a flux image's own limit, any
// other the largest sector image's.
uint64_t largestUnpackedBytes(const uint8_t* head, size_t length);

struct FluxDecoding {
    std::optional<SectorImage> sectors;
    std::string reason;  // when there are no sectors, why: "no MFM sectors found on track 0"
};

FluxDecoding decodeFluxImage(const uint8_t* data, size_t size);
