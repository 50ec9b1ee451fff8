// SPDX-License-Identifier: MIT
// The directory of a Commodore disk image (D64 of a 1541, D71 of a 1571, D81 of a 1581),
// known by its size alone and taken only when its header and directory check out.
#pragma once

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/foreign_tree.h"

// Each closed file of the directory as "NAME.PRG" (its type as the extension), sized by its
// block count times the 254 bytes a block holds; the disk name as the volume name.
ForeignReading readCommodoreDisk(ByteSource& disk);
