// SPDX-License-Identifier: MIT
// Commodore disk images for the tests, made by cc1541, and what cc1541 and MAME's floptool
// (independent Commodore readers) list on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace commodore_test {

// Whether the program (cc1541, floptool) is on the PATH.
bool installed(const std::string& program);

struct CommodoreFile {
    std::string name;       // as cc1541 takes it: lower case gives the C64's capitals
    std::string type;       // PRG, SEQ, USR, REL or DEL
    size_t bytes = 0;       // of content, at least 1
    std::string options{};  // cc1541's for this file, such as -O to leave it open
};

// Writes image (its extension, .d64 .d71 or .d81, names the drive) holding files in order;
// options are cc1541's for the whole disk (-4 for 40 tracks). False when cc1541 fails.
bool makeCommodoreImage(const std::string& image, const std::string& diskName, const std::vector<CommodoreFile>& files,
                        const std::string& options = {});

struct ListedFile {
    std::string name;  // in Unicode, as the C64 shows it on power-up
    std::string type;  // "PRG"; files left open are not listed
    uint64_t blocks = 0;
    bool operator==(const ListedFile&) const = default;
};

struct CommodoreListing {
    bool ok = false;  // the tool ran and listed the disk
    std::string diskName;
    std::vector<ListedFile> files;
    uint64_t blocksFree = 0;  // cc1541 only
};

// cc1541's listing of the image's directory (it changes no byte of it).
CommodoreListing cc1541Listing(const std::string& image);
// floptool's, of an image in its format ("d64", "d71"): block counts from the length of each
// file's chain of blocks.
CommodoreListing floptoolListing(const std::string& image, const std::string& format);

}  // namespace commodore_test
