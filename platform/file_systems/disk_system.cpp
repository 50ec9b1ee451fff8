// SPDX-License-Identifier: MIT
#include "platform/file_systems/disk_system.h"

// Turns a file system's enumerator into a fixed string literal, which is never null and which the
// caller must not free.
const char* diskSystemName(DiskSystem system) {
    switch (system) {
        case DiskSystem::pc: return "pc";
        case DiskSystem::amiga: return "amiga";
        case DiskSystem::c64: return "c64";
        case DiskSystem::apple2: return "apple2";
        case DiskSystem::mac: return "mac";
        case DiskSystem::atariSt: return "atari-st";
        case DiskSystem::cpm: return "cpm";
        case DiskSystem::bbc: return "bbc";
    }
    // Reached only by a value outside the enumerators, which the int16_t base can hold: 8, one
    // past bbc, gives "pc".
    return "pc";
}
