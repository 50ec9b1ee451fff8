// SPDX-License-Identifier: MIT
// A private folder in memory (tmpfs under $XDG_RUNTIME_DIR or /dev/shm) for a helper's
// temporary files, so that an image unpacked by libdsk never lands on a disk; removed with
// everything in it.
#pragma once

#include <string>

class MemoryFolder {
public:
    MemoryFolder();
    ~MemoryFolder();
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;

    // Where no memory file system is at hand, a place where no file can be made: a
    // compressed image then fails to open rather than being unpacked onto a disk.
    std::string path() const { return path_.empty() ? "/proc/quorvex-no-temporary-files" : path_; }

private:
    std::string path_;
};
