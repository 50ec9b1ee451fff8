// SPDX-License-Identifier: MIT
// What a drive holds, as DIR needs it: the label, the visible entries of one directory and
// the free space, whatever the drive is made of (image, device or host folder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/disk_images/drive_fault.h"
#include "platform/file_systems/disk_system.h"

struct DirectoryEntry {
    std::string name;       // 8 bytes, blank-filled
    std::string extension;  // 3 bytes, blank-filled
    uint32_t size = 0;
    bool directory = false;
    uint16_t date = 0;  // DOS packed date: year-1980 << 9 | month << 5 | day
    uint16_t time = 0;  // DOS packed time: hour << 11 | minute << 5 | seconds / 2
    // The disk's (or folder's) own name in UTF-8, where DOS shows it by an 8.3 one; empty
    // for a FAT disk, whose names are the 8.3 ones.
    std::string originalName;
};

struct DiskListing {
    bool hasLabel = false;
    std::string label;  // 11 bytes as stored
    bool hasSerial = false;
    uint32_t serial = 0;
    std::vector<DirectoryEntry> entries;  // visible entries, in directory order
    uint64_t freeBytes = 0;
    DiskSystem system = DiskSystem::pc;  // whose file system was read
};

struct DriveReading {
    DriveFault fault = DriveFault::none;
    DiskListing listing;
};

inline DriveReading driveFault(DriveFault fault) { return DriveReading{fault, {}}; }

// DOS packs dates and times into 16 bits each.
inline uint16_t packDosDate(int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
inline uint16_t packDosTime(int hour, int minute, int second) {
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}
