// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/flux_image.h"

#include "platform/disk_images/flux/flux_disk.h"

// Opens the flux, then decodes every track; a failure at either step comes back as a reason with
// no sectors.
FluxDecoding decodeFluxImage(const uint8_t* data, size_t size) {
    FluxDisk::Opening opened = FluxDisk::open(data, size);
    if (!opened.disk) return FluxDecoding{std::nullopt, std::move(opened.reason)};
    FluxDecoding decoded;
    decoded.sectors = opened.disk->decodeWhole(decoded.reason);
    return decoded;
}
