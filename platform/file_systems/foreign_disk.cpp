// SPDX-License-Identifier: MIT
#include "platform/file_systems/foreign_disk.h"

#include <array>

#include "platform/file_systems/amiga_disk.h"
#include "platform/file_systems/apple_dos33_disk.h"
#include "platform/file_systems/commodore_disk.h"
#include "platform/file_systems/cpm_disk.h"
#include "platform/file_systems/dfs_disk.h"
#include "platform/file_systems/hfs_disk.h"
#include "platform/file_systems/mfs_disk.h"
#include "platform/file_systems/prodos_disk.h"

namespace {

using Reader = ForeignReading (*)(ByteSource&);

// Systems whose disks carry a signature come before those known only by size and a
// directory that checks out, so that a guess never shadows a disk that says what it is.
// DOS 3.3 before DFS, whose catalogue could pass on a 140K disk by its size; DFS before CP/M:
// DFS formats with 0xE5, which CP/M takes for an empty directory on a disk of the CPC's size,
// while no CP/M directory passes for a DFS catalogue.
constexpr std::array<Reader, 8> kReaders{readAmigaDisk,     readHfsDisk,        readMfsDisk, readProdosDisk,
                                         readCommodoreDisk, readAppleDos33Disk, readDfsDisk, readCpmDisk};

}  // namespace

ForeignReading readForeignDisk(ByteSource& disk) {
    for (const Reader reader : kReaders) {
        ForeignReading reading = reader(disk);
        if (reading.verdict != ForeignVerdict::notThisSystem) return reading;
    }
    return {};
}
