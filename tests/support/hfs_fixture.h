// SPDX-License-Identifier: MIT
// HFS disk images made by hfsutils (hformat, hmkdir, hcopy) for the Macintosh tests, and what
// hfsutils' own reader says about them: hls for a folder, hmount for the volume.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hfs_fixture {

struct HfsFile {
    std::string path;  // hfsutils' form, in Mac Roman: ":Docs:Read Me"
    size_t size;
};

// A zero-filled image of bytes, formatted with the name, then the folders made in order (each
// as ":Docs:Old") and the files copied in as their data forks. hfsutils keeps its current
// volume in $HOME, so every command runs with HOME at the image's folder.
void makeHfsImage(const std::string& image, size_t bytes, const std::string& name,
                  const std::vector<std::string>& folders, const std::vector<HfsFile>& files);

struct HlsEntry {
    bool folder = false;
    uint64_t size = 0;  // a file's data fork
    std::string date;   // as hls prints a recent one: "Jan  2 03:52"
    std::string name;   // UTF-8
    bool operator==(const HlsEntry&) const = default;
};

// hls -l of a folder (":" for the root, ":Docs" below it), names turned from Mac Roman.
std::vector<HlsEntry> hls(const std::string& image, const std::string& folder);

struct HfsVolumeFacts {
    std::string name;  // UTF-8
    uint64_t freeBytes = 0;
};

HfsVolumeFacts hmount(const std::string& image);

}  // namespace hfs_fixture
