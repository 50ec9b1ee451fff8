// SPDX-License-Identifier: MIT
// The label a drive shows for its disk, which the program prints as the heading: the volume
// label as stored, or one made from the name of the disk's file (a collector's images are
// named after the disk far more often than they carry a label).
#pragma once

#include <string>

#include "platform/drives/disk_listing.h"
#include "platform/drives/disk_ref.h"

enum class DiskTitle {
    volume,     // the volume label, as DOS shows it
    fileName,   // the file's (or folder's) name
    automatic,  // the volume label; the file's name for a disk without one
    dat,        // the name a DAT file gives the image (setDiskNamer); else the volume label
};

// What names a disk for DiskTitle::dat: the host looks the image up; empty for no name.
using DiskNamer = std::string (*)(const DiskRef& disk);
void setDiskNamer(DiskNamer namer);

// "box/wing-commander-2.img.gz" gives "wing-commander-2": the last part of the path (of the
// archive's member, when there is one) without a compression suffix and without its extension.
std::string fileNameStem(const DiskRef& disk);

// Puts the title in the listing's label, as an 11-byte DOS label; leaves it alone when the
// title is the volume's or the name gives no label.
void applyDiskTitle(DiskTitle title, const DiskRef& disk, DiskListing& listing);
