// SPDX-License-Identifier: MIT
// Every file of every folder of a disk, walked from its root listing down through the drive.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/catalogue/record/catalogue_row.h"
#include "platform/drives/disk_listing.h"

// Lists a folder: the 11-byte DOS names of the folders from the root (readDriveDirectory's).
using FolderReader = std::function<DriveReading(const std::vector<std::string>& directoryPath)>;

// A damaged disk may nest folders in a loop or without end: the walk stops at DOS's depth and
// at a number of files no floppy holds.
constexpr size_t kDeepestCatalogueFolder = 32;
constexpr size_t kMostCatalogueFiles = 100000;

std::vector<CatalogueFile> filesOfDisk(const DiskListing& root, const FolderReader& readFolder);
// "README.TXT" for the 11-byte "README  TXT"; cp437 made UTF-8.
std::string listedNameOf(const DirectoryEntry& entry);
