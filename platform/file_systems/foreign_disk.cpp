// SPDX-License-Identifier: MIT
#include "platform/file_systems/foreign_disk.h"

#include <array>

#include "platform/file_systems/amiga_disk.h"

namespace {

using Reader = ForeignReading (*)(ByteSource&);

// Systems whose disks carry a signature come before those known only by size and a
// directory that checks out, so that a guess never shadows a disk that says what it is.
constexpr std::array<Reader, 1> kReaders{readAmigaDisk};

}  // namespace

ForeignReading readForeignDisk(ByteSource& disk) {
    for (const Reader reader : kReaders) {
        ForeignReading reading = reader(disk);
        if (reading.verdict != ForeignVerdict::notThisSystem) return reading;
    }
    return {};
}
