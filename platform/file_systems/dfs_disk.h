// SPDX-License-Identifier: MIT
// Acorn DFS disks of the BBC Micro: .ssd images of one side and .dsd images of two sides
// interleaved track by track. DFS writes no signature, so a disk is known by its size and a
// catalogue that checks out.
#pragma once

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/foreign_tree.h"

// Side 0's files in the root, a second side's in a folder SIDE2; a file in DFS's default
// directory $ is listed as NAME, one in another directory D as D.NAME. The disk's title is
// its name.
ForeignReading readDfsDisk(ByteSource& disk);
