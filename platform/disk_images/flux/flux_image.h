// SPDX-License-Identifier: MIT
// Flux images of IBM MFM and Amiga floppies (HFE version 1, SCP) decoded to the disk's
// sectors: bytes in, the sectors or the reason they cannot be had out. Nothing else is
// touched, so the decoder can run wherever outside data is parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/disk_images/flux_signature.h"
#include "platform/disk_images/sector_image.h"

struct FluxDecoding {
    std::optional<SectorImage> sectors;
    std::string reason;  // when there are no sectors, why: "no MFM sectors found on track 0"
};

FluxDecoding decodeFluxImage(const uint8_t* data, size_t size);
