// SPDX-License-Identifier: MIT
// Atari ST floppies for tests: a blank disk with a boot sector as TOS writes it, and a PC
// image's boot sector turned into an Atari one, both for mtools to fill and to check.
#pragma once

#include <cstdint>
#include <string>

namespace atari_st_disk {

struct AtariStShape {
    unsigned tracks = 80;
    unsigned sides = 2;
    unsigned sectorsPerTrack = 9;
    unsigned sectorsPerCluster = 2;
    unsigned rootEntries = 112;
    unsigned sectorsPerFat = 5;
    uint8_t media = 0xF9;
};

// A formatted, empty disk: a 68000 BRA.S, "Loader", a serial and the BPB, no 55AAh, and two
// empty FATs; the rest zeros.
std::string blankAtariStDisk(const AtariStShape& shape = {});

// image with the first bytes of its boot sector a BRA.S, not an x86 jump, and no 55AAh.
std::string withAtariBootSector(std::string image);

}  // namespace atari_st_disk
