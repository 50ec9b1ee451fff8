// SPDX-License-Identifier: MIT
// 400K Macintosh MFS disks written from the layout Apple published for the first Macintosh's
// file system: no tool a test can run writes or reads one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mfs_writer {

struct MfsFile {
    std::string name;       // Mac Roman
    size_t size = 0;        // of the data fork; the resource fork is empty
    uint32_t modified = 0;  // seconds since 1904
};

struct MfsVolume {
    std::string name;  // Mac Roman, at most 27 bytes
    std::vector<MfsFile> files;
};

// Boot blocks left blank; the master directory block with its map of 391 allocation blocks
// of 1 KB from sector 16; the 12-sector file directory from sector 4; each file's data.
std::string writeMfsDisk(const MfsVolume& volume);

// Where the writer puts things, for tests that spoil them.
inline constexpr size_t kMasterBlockAt = 1024;
inline constexpr size_t kDirectoryAt = 4 * 512;
inline constexpr size_t kDirectorySectors = 12;

}  // namespace mfs_writer
