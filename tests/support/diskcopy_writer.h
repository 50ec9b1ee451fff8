// SPDX-License-Identifier: MIT
// DiskCopy 4.2 images of raw sectors, written from the format's published header layout and
// its checksum: each big-endian word added, then the sum turned right by one bit.
#pragma once

#include <string>

namespace diskcopy_writer {

// The 84-byte header (the name, sizes, both checksums, the disk's format by its size), the
// sectors, then 12 zero bytes of tags for each sector when withTags.
std::string wrapInDiskCopy(const std::string& sectors, const std::string& name, bool withTags = false);

inline constexpr size_t kHeaderLength = 84;
inline constexpr size_t kDataChecksumAt = 0x48;

}  // namespace diskcopy_writer
