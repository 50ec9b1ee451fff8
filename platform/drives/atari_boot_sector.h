// SPDX-License-Identifier: MIT
// Tells an Atari ST floppy by its boot sector. TOS writes FAT12 with the BPB where a PC keeps
// it, but no x86 jump, no 55AAh mark, and a media byte it never reads itself.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/disk_images/boot_sector.h"

// boot: the disk's first 512 bytes; diskBytes: the size of the image. A geometry only for a
// boot sector with no mark of a PC's and a BPB of the shape TOS gives a floppy of that size.
std::optional<DiskGeometry> atariStGeometry(const uint8_t* boot, uint64_t diskBytes);
