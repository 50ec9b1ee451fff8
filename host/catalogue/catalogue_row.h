// SPDX-License-Identifier: MIT
// One disk of the catalogue: where it came from and what its root directory holds, or why
// it could not be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/drives/disk_listing.h"

struct DiskSummary {
    uint64_t files = 0;  // the entries DIR shows, folders included
    uint64_t bytesUsed = 0;
    uint64_t bytesFree = 0;
    std::string newest;  // the newest entry's date, YYYY-MM-DD; empty when no entry has one
};

struct CatalogueRow {
    std::string source;                  // the disk as the user named it (UTF-8)
    std::string label;                   // the volume label (UTF-8) without its trailing blanks
    std::string system;                  // whose file system was read: "pc", "amiga", ...; empty when none
    std::optional<DiskSummary> summary;  // none for a disk that could not be read
    std::string error;                   // why it could not be read; empty when it was
};

CatalogueRow catalogueRowOf(const std::string& source, const DiskListing& listing);
CatalogueRow unreadDiskRow(const std::string& source, const std::string& reason);
// "1992-10-07" for a DOS packed date.
std::string isoDateOf(uint16_t dosDate);
