// SPDX-License-Identifier: MIT
// What the catalogue database answers: the files whose names match a pattern, the disks that
// are one disk, and every disk with its files for an export.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/catalogue/record/catalogue_row.h"
#include "host/catalogue/store/sql_connection.h"

struct FoundFile {
    std::string source;
    std::string heading;  // the disk's title, else its volume label
    std::string path;     // empty where the label or title matched
};

// Case-insensitive shell glob (*, ?, [...]) over the listed and the original names of every
// file, and over labels and titles; in source and path order.
std::vector<FoundFile> findFiles(SqlConnection& connection, const std::string& pattern);

// A group of disks that are one: their sources, in order.
using DiskGroup = std::vector<std::string>;
// Disks of one content hash, whatever their containers.
std::vector<DiskGroup> sameContentGroups(SqlConnection& connection);
// Disks whose lists of files (path and size) are the same, and not empty, that are not
// already one content.
std::vector<DiskGroup> sameFilesGroups(SqlConnection& connection);

// Every disk in source order, files and hashes with it, handed on one at a time.
void forEachDisk(SqlConnection& connection, const std::function<void(const CatalogueRow&)>& take);
