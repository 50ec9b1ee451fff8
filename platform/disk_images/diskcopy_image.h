// SPDX-License-Identifier: MIT
// Apple's DiskCopy 4.2 images: an 84-byte header, then the disk's sectors, then their tags.
// Known by the header's private word and sizes that fit the file; its data checksum is
// checked before the sectors are handed on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/disk_images/unwrapped_sectors.h"

UnwrappedSectors unwrapDiskCopy(const uint8_t* data, size_t size);
