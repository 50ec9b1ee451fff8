// SPDX-License-Identifier: MIT
// Compressed and archived disk images, unpacked in memory and never onto a disk: a gzip'd
// image through zlib; zip, 7z, tar and ISO 9660 archives (gzip'd tars too) and xz or bzip2
// streams through libarchive (archive_stream.h). They are told apart by their first bytes,
// never by their names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/disk_images/drive_fault.h"

enum class Packing { none, gzip, archive };
// head: the first bytes of the file (265 or more tell every kind apart).
Packing packingOf(const uint8_t* head, size_t length);
// The same for the file fd whose first bytes head holds: a gzip'd tar (box.tar.gz), known only
// from its first unpacked bytes, and an ISO 9660 image, known 32 KB in, are archives.
Packing packingOfFile(int fd, const uint8_t* head, size_t length);

struct Unpacked {
    DriveFault fault = DriveFault::none;  // generalFailure: damaged, or larger than a disk can be
    std::string reason;                   // why, when fault is set ("gzip data cut short")
    std::vector<uint8_t> bytes;
};

// fd: the packed file, read from its start. A gzip file is one image, held in one buffer
// sized from the size the file states.
Unpacked unpackGzip(int fd);
