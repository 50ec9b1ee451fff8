// SPDX-License-Identifier: MIT
// 2IMG (.2mg, .2img) images of Apple II disks: a 64-byte header before the disk's sectors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/disk_images/unwrapped_sectors.h"

// The sectors as the header places them, in whichever order it says they are in: the
// Apple II readers tell DOS order from ProDOS order by the disk's content, so both pass on
// as they stand. A nibble image is refused, having no sectors to give.
UnwrappedSectors unwrapTwoImg(const uint8_t* data, size_t size);
