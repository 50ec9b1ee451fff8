// SPDX-License-Identifier: MIT
// Apple ProDOS volumes (140K and 800K floppies, and any size whose volume fits its image):
// the volume directory in block 2 and its subdirectories, in block order (.po, 2IMG) or, for
// a 140K floppy, DOS 3.3 sector order (.dsk, .do).
#pragma once

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/foreign_tree.h"

// A file's size is its end of file (a forked file's, its data fork's); its date is when it
// was last changed; names keep the lower case GS/OS marks.
ForeignReading readProdosDisk(ByteSource& disk);
