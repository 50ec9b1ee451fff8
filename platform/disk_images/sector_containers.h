// SPDX-License-Identifier: MIT
// Images that wrap a disk's sectors in a header or an encoding of their own (2IMG, DiskCopy
// 4.2, MSA): known by their content, whatever the file is called, and unwrapped in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/disk_images/unwrapped_sectors.h"

// Every container's reader in turn; the first that knows the bytes unwraps them.
UnwrappedSectors unwrapSectorContainer(const uint8_t* data, size_t size);
// Whether an image whose first bytes these are may be one: each container is known by a
// header of a few dozen bytes, so one that none knows from them is known by none whole.
bool mayBeSectorContainer(const uint8_t* head, size_t length);
