// SPDX-License-Identifier: MIT
// Macintosh MFS disks, the 400K ones of the first Macintosh: one flat directory of files,
// each file's data fork size, and the volume's own count of free blocks.
#pragma once

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/foreign_tree.h"

ForeignReading readMfsDisk(ByteSource& disk);
