// SPDX-License-Identifier: MIT
// CP/M disks of the Amstrad CPC (data and system formats), the Spectrum +3 and the 8-inch
// IBM 3740: CP/M writes no signature, so a disk is known by a size one of these formats
// has and a directory that checks out in that format's layout.
#pragma once

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/foreign_tree.h"

// Each file once, however many extents it has, sized by its records of 128 bytes (a +3DOS
// file's header among them); every user's files in the root. Free space is the blocks that
// neither the directory nor a file holds.
ForeignReading readCpmDisk(ByteSource& disk);
