// SPDX-License-Identifier: MIT
// Acorn DFS images for the tests, laid out as the DFS catalogue is documented: the title,
// file count, boot option and sector count in sectors 0 and 1, each file's name, directory,
// addresses, length and start sector, and its sectors filled with a pattern.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dfs_writer {

struct File {
    std::string name;  // up to 7 characters
    char directory = '$';
    uint32_t length = 0;
    bool locked = false;
    uint32_t load = 0, exec = 0;
    uint32_t start = 0;  // 0: placed by the writer, the catalogue's last file lowest, from sector 2
};

struct Side {
    std::string title;  // up to 12 characters, NUL-padded
    uint32_t sectors = 400;
    uint8_t bootOption = 0;
    std::vector<File> files;  // in catalogue order (DFS keeps the highest start sector first)
};

// The whole side, sectors * 256 bytes.
std::vector<uint8_t> singleSided(const Side& side);
// Both sides interleaved a track of each at a time, as .dsd images keep them.
std::vector<uint8_t> doubleSided(const Side& first, const Side& second);

}  // namespace dfs_writer
