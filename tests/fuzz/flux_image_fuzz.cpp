// SPDX-License-Identifier: MIT
// Flux images from outside (HFE, SCP): the decoder, then the directory of the disk it gave.
#include <cstddef>
#include <cstdint>

#include "platform/disk_images/flux/flux_image.h"
#include "platform/drives/fat_volume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FluxDecoding decoded = decodeFluxImage(data, size);
    if (decoded.sectors) readFatVolume(*decoded.sectors);
    return 0;
}
