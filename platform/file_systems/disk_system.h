// SPDX-License-Identifier: MIT
// Which computer's file system a disk carries, as the catalogue names it.
#pragma once

#include <cstdint>

enum class DiskSystem : int16_t { pc, amiga, c64, apple2, mac, atariSt, cpm, bbc };

// "pc", "amiga", "c64", "apple2", "mac", "atari-st", "cpm", "bbc".
const char* diskSystemName(DiskSystem system);
