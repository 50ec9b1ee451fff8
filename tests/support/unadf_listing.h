// SPDX-License-Identifier: MIT
// What unadf, an independent reader of Amiga disk images, says about an ADF: the volume, the
// whole tree with sizes and dates, and a file's bytes.
#pragma once

#include <string>
#include <vector>

struct UnadfEntry {
    std::string path;   // "Devs/Keymaps/" for a folder, ISO-8859-1 as the disk keeps it
    std::string size;   // digits; empty for a folder
    std::string stamp;  // "1980/02/29 1:01:02"
    bool operator==(const UnadfEntry&) const = default;
};

struct UnadfListing {
    std::string volumeName;
    std::string fileSystem;     // "OFS", "FFS INTL", ...
    double filledPercent = -1;  // (blocks - free blocks) of the disk's blocks, to a tenth
    std::vector<UnadfEntry> entries;
};

bool haveUnadf();
// unadf -lr: every entry, each folder's before the entries in it.
UnadfListing unadfListing(const std::string& image);
// unadf -p: the bytes of the file at path ("Devs/system-configuration").
std::string unadfFileBytes(const std::string& image, const std::string& path);
