// SPDX-License-Identifier: MIT
// Apple II disk images put together from the published layouts, for tests: DOS 3.3 and
// ProDOS floppies and volumes, either sector order of a 140K floppy, and the 2IMG header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace apple2_disk {

using Bytes = std::vector<uint8_t>;

constexpr size_t kFloppyBytes = 143360;

struct Dos33File {
    std::string name;
    uint8_t type = 0x04;  // 0x00 text, 0x01 Integer BASIC, 0x02 Applesoft, 0x04 binary; | 0x80 locked
    size_t dataSectors = 1;
    bool deleted = false;  // an entry DOS has marked deleted; it holds no sectors
};

// A freshly initialised DOS 3.3 floppy (DOS on tracks 0-2, the catalog on track 17) with each
// file given a track/sector list and its data sectors, in DOS order.
Bytes dos33Disk(const std::vector<Dos33File>& files);
// Where track and sector lie in a DOS-ordered image.
size_t dos33Offset(int track, int sector);

struct ProdosStamp {
    int year = 1989, month = 9, day = 17, hour = 14, minute = 5;
};

struct ProdosFile {
    std::string name;  // upper case, as ProDOS keeps it
    uint32_t size = 0;
    uint32_t resourceSize = 0;  // a resource fork of this size makes a forked (GS/OS) file
    bool folder = false;
    std::vector<ProdosFile> children;
    ProdosStamp modified;
};

// A ProDOS volume of that many blocks in block order: the volume directory in blocks 2-5,
// the bitmap from block 6, then every folder's and file's blocks in the order listed.
Bytes prodosDisk(const std::string& volumeName, uint16_t blocks, const std::vector<ProdosFile>& root);

// A 140K floppy's image from DOS order to ProDOS order, and back.
Bytes toProdosOrder(const Bytes& dosOrder);
Bytes toDosOrder(const Bytes& prodosOrder);

// The 2IMG file of an image: format 0 DOS order, 1 ProDOS order, 2 nibbles.
Bytes twoImg(const Bytes& image, uint32_t format);

}  // namespace apple2_disk
