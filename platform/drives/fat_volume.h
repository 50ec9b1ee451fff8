// SPDX-License-Identifier: MIT
// Reads the directory of a FAT12/FAT16 disk (a floppy image or a block device), read-only.
// Every field used is checked against the others and against the size of the disk, so a
// malformed disk gives a fault, never a read outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/disk_images/byte_source.h"
#include "platform/drives/disk_listing.h"

// directoryPath: the subdirectories from the root down, each as the 11 bytes of its directory
// entry ("UTILS      "); empty for the root.
DriveReading readFatVolume(ByteSource& disk, const std::vector<std::string>& directoryPath = {});
