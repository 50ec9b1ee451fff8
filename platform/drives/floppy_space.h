// SPDX-License-Identifier: MIT
// The free space a host folder shows: that of the smallest standard floppy its files would
// fit on, so that a label reads like a floppy's and no figure overflows its field.
#pragma once

#include <cstdint>
#include <vector>

// What a folder would take up on a FAT disk.
struct FolderUsage {
    uint32_t rootEntries = 0;                // files and folders in the top folder
    std::vector<uint64_t> fileSizes;         // every file, in every folder
    std::vector<uint32_t> subfolderEntries;  // entries of each folder below the top one
    bool tooLarge = false;                   // more than the largest floppy holds: not counted on
};

// The most bytes a folder's files may add up to before no standard floppy can hold them.
uint64_t largestFloppyDataBytes();
// The most entries a top folder may hold before no standard floppy's root directory can.
uint32_t largestFloppyRootEntries();

// The free bytes of the smallest of the 360 KB, 720 KB, 1.2 MB, 1.44 MB and 2.88 MB
// floppies that holds the folder, cluster by cluster; 0 when none does.
uint64_t smallestFloppyFreeBytes(const FolderUsage& usage);
