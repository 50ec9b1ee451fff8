// SPDX-License-Identifier: MIT
// One disk of the catalogue: where it came from, what its root directory holds, every file of
// its folders, the hashes of its image, or why it could not be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/drives/disk_listing.h"

struct DiskSummary {
    uint64_t files = 0;  // the entries DIR shows, folders included
    uint64_t bytesUsed = 0;
    uint64_t bytesFree = 0;
    std::string newest;  // the newest entry's date, YYYY-MM-DD; empty on an empty disk
};

// A file or folder anywhere on the disk.
struct CatalogueFile {
    std::string path;          // DOS's path from the root: "\GAMES\README.TXT"
    std::string name;          // as DOS lists it: "README.TXT"
    std::string originalName;  // as the disk (or host folder) keeps it, UTF-8
    uint64_t size = 0;
    std::string modified;  // "1992-10-07 14:30:00"; empty where the disk keeps no date
    bool folder = false;
};

// Lower-case hex digests; empty where there is nothing to hash.
struct ImageHashes {
    uint64_t imageBytes = 0;  // the image file (or archive member) as stored
    std::string crc32, md5, sha1;
    // The image unpacked from gzip: a DAT lists the image, not its packing.
    std::optional<uint64_t> unpackedBytes;
    std::string unpackedCrc32, unpackedMd5, unpackedSha1;
    std::string contentSha1;  // of the disk's sectors as read
};

struct CatalogueRow {
    std::string source;                  // the disk as the user named it (UTF-8)
    std::string label;                   // the volume label (UTF-8) without its trailing blanks
    std::optional<DiskSummary> summary;  // none for a disk that could not be read
    std::string error;                   // why it could not be read; empty when it was
    std::string system;                  // whose file system, diskSystemName(); empty when unread
    std::string labelledAt;              // UTC, "2027-01-02T04:38:36Z"
    std::string title;                   // the game's name from a DAT; empty for none
    std::optional<bool> inDat;           // whether a DAT lists the image; none when no DAT was given
    std::optional<ImageHashes> hashes;   // none for a folder or a device
    std::vector<CatalogueFile> files;    // every folder's, the root's first
};

CatalogueRow catalogueRowOf(const std::string& source, const DiskListing& listing);
CatalogueRow unreadDiskRow(const std::string& source, const std::string& reason);
// A host text that need not be UTF-8 made so: a byte that is no character is U+FFFD.
std::string wellFormedUtf8(const std::string& text);
// "1992-10-07" for a DOS packed date.
std::string isoDateOf(uint16_t dosDate);
// "1992-10-07 14:30:00" for a DOS packed date and time.
std::string isoDateTimeOf(uint16_t dosDate, uint16_t dosTime);
// The time now, UTC, as labelledAt has it.
std::string utcNow();
