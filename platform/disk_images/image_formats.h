// Disk images in the archival formats libdsk reads (ImageDisk, TeleDisk, CopyQM, ApriDisk,
// CFI, LDBS, CPCEMU DSK and the rest), told apart by their content, as the sectors of the
// disk in logical order for the FAT reader.
//
// libdsk is C that parses what an image says, opens its file read-write, prints to standard
// error and unpacks compressed images into temporary files. So it runs in a child process of
// its own: its output goes nowhere, it sees a sealed copy of the image that cannot be written,
// its temporary files go to a private folder in memory, and a crash or a hang costs only that
// disk ("General failure").
#pragma once

#include <optional>
#include <vector>

#include "platform/drives/disk_listing.h"
#include "platform/disk_images/sector_image.h"

struct FormattedImage {
    DriveFault fault = DriveFault::none;  // invalidMedia when no format knows the image
    std::optional<SectorImage> sectors;
};

FormattedImage readFormattedImage(const std::vector<uint8_t>& image);
