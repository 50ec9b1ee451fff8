// SPDX-License-Identifier: MIT
// Disk images in the archival formats libdsk reads (ImageDisk, TeleDisk, CopyQM, ApriDisk,
// CFI, LDBS, CPCEMU DSK and the rest), told apart by their content, as the sectors of the
// disk in logical order for the FAT reader.
//
// libdsk is C that parses what an image says, opens its file read-write, prints to standard
// error and unpacks compressed images into temporary files. So this converter runs only in
// the sealed helper (sealed_helper.h): it sees a sealed copy of the image that cannot be
// written, and its temporary files go to the helper's private folder in memory.
#pragma once

#include <vector>

#include "platform/disk_images/drive_fault.h"
#include "platform/disk_images/sealed_helper/converters.h"

Opening openWithLibdsk(ImageBytes image);
