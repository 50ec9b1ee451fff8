// SPDX-License-Identifier: MIT
// The directory tree of a disk of another computer, as its own file system keeps it: names
// as the disk keeps them, sizes by that system's own rule, the disk's own free count; or why
// the disk is damaged. Every reader fills one in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_systems/disk_system.h"

// A date and time as the disk keeps it (local time); year 0 when the system keeps none.
struct ForeignTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool known() const { return year != 0; }
};

struct ForeignEntry {
    std::string name;  // the disk's own name in UTF-8; a Commodore file's type is its extension
    uint64_t size = 0;
    bool folder = false;
    ForeignTime modified;
    std::vector<ForeignEntry> children;  // a folder's entries, in the disk's order
};

struct ForeignDisk {
    DiskSystem system = DiskSystem::pc;
    std::string volumeName;  // UTF-8; empty where the system keeps none
    std::vector<ForeignEntry> root;
    uint64_t freeBytes = 0;
};

enum class ForeignVerdict {
    notThisSystem,  // nothing on the disk says it is this system's
    read,           // disk holds the tree
    damaged,        // it is this system's disk, but reason says what is wrong with it
};

struct ForeignReading {
    ForeignVerdict verdict = ForeignVerdict::notThisSystem;
    std::string reason;  // for a damaged disk: "Amiga root block checksum wrong"
    ForeignDisk disk;
};

inline ForeignReading damagedDisk(std::string reason) {
    return ForeignReading{ForeignVerdict::damaged, std::move(reason), {}};
}
