// SPDX-License-Identifier: MIT
// Macintosh HFS disks, 800K, 1.44M or any size their volume states: the folders and files of
// the catalog, each file's data fork size, and the volume's own count of free blocks.
#pragma once

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/foreign_tree.h"

ForeignReading readHfsDisk(ByteSource& disk);
