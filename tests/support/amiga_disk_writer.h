// SPDX-License-Identifier: MIT
// Amiga floppy images (ADF) for the tests: OFS or FFS, double or high density, a volume name
// and a tree of files and folders, with right checksums and bitmap, or one thing broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Days since 1978-01-01, minutes since midnight, ticks of 1/50 s into the minute.
struct AmigaStamp {
    uint32_t days = 0, minutes = 0, ticks = 0;
};

struct AmigaItem {
    std::string name;      // ISO-8859-1, as the disk keeps it (at most 30 bytes)
    std::string contents;  // a file's bytes
    bool folder = false;
    std::vector<AmigaItem> children;
    AmigaStamp stamp;
};

AmigaItem amigaFile(const std::string& name, const std::string& contents, AmigaStamp stamp = {});
AmigaItem amigaFolder(const std::string& name, std::vector<AmigaItem> children, AmigaStamp stamp = {});

enum class AmigaFault : uint8_t {
    none,
    rootChecksum,   // the root block's checksum one off
    hashChainLoop,  // the last entry of the root's first used hash chain leads back to its first
};

struct AmigaDiskPlan {
    bool fastFileSystem = false;
    bool internationalNames = false;
    bool highDensity = false;
    std::string volumeName = "Empty";
    std::vector<AmigaItem> root;
    AmigaStamp stamp;
    bool bitmapValid = true;  // the root's flag that the bitmap is up to date
    uint32_t rootBlock = 0;   // 0 for the middle of the disk; the boot block points at it
    AmigaFault fault = AmigaFault::none;
};

struct AmigaImage {
    std::vector<uint8_t> bytes;
    std::map<std::string, uint32_t> headers;  // "Folder/File" -> its header block
};

// Blocks are taken in turn from two past the root on (the bitmap's is the one after it).
AmigaImage writeAmigaDisk(const AmigaDiskPlan& plan);

constexpr size_t kAmigaBlockSize = 512;

// The long at offset of block, a new value for it, and the checksum that makes the block's
// longs add up to zero again (at byte 20 in a header or data block, at 0 in a bitmap block).
uint32_t amigaLong(const std::vector<uint8_t>& image, uint32_t block, size_t offset);
void setAmigaLong(std::vector<uint8_t>& image, uint32_t block, size_t offset, uint32_t value);
void putAmigaChecksum(std::vector<uint8_t>& image, uint32_t block, size_t checksumAt = 20);
