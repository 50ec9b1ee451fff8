// Compressed and archived disk images, unpacked in memory and never onto a disk: a gzip'd
// image through zlib; zip, 7z and tar archives (gzip'd tars too) and xz or bzip2 streams
// through libarchive. They are told apart by their first bytes, never by their names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives/disk_listing.h"

enum class Packing { none, gzip, archive };
// head: the first bytes of the file (265 or more tell every kind apart).
Packing packingOf(const uint8_t* head, size_t length);
// The same for the file fd whose first bytes head holds: a gzip'd tar (box.tar.gz), known only
// from its first unpacked bytes, is an archive.
Packing packingOfFile(int fd, const uint8_t* head, size_t length);

struct Unpacked {
    DriveFault fault = DriveFault::none;  // generalFailure: damaged, or larger than a disk can be
    bool tooLarge = false;
    std::vector<uint8_t> bytes;
};

// fd: the packed file, read from its start. A gzip file is one image.
Unpacked unpackGzip(int fd);
// The disk images in an archive, in name order: the files that look like disk images, or
// every file when none does (so that a disk of some unknown kind still gives its message).
// Empty when the archive cannot be read.
std::vector<std::string> archiveImageNames(int fd);
// The member of that name; an empty name is the archive's first image.
Unpacked unpackArchiveMember(int fd, const std::string& name);
// archiveImageNames of the file at hostPath when it is an archive; empty for anything else.
std::vector<std::string> imagesInArchiveAt(const std::string& hostPath);
