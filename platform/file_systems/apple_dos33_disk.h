// SPDX-License-Identifier: MIT
// Apple DOS 3.3 floppies (140K, 35 tracks of 16 sectors): the catalog that the VTOC on
// track 17 leads to, in DOS order (.dsk, .do) or ProDOS order (.po).
#pragma once

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/foreign_tree.h"

// A file's size is the sectors it takes, its track/sector lists among them; the disk keeps
// no name (its volume number is none) and no dates.
ForeignReading readAppleDos33Disk(ByteSource& disk);
