// SPDX-License-Identifier: MIT
#pragma once

// Why a drive could not be read, in the terms of DOS's critical-error messages.
enum class DriveFault {
    none,
    notReady,        // no disk: unmapped drive, missing image, device without medium
    generalFailure,  // unformatted, truncated, corrupt or unreadable
    invalidMedia,    // a disk, but not one with a FAT file system
    pathNotFound,    // the disk is fine, the directory asked for is not there
};
