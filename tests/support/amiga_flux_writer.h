// SPDX-License-Identifier: MIT
// Flux images of Amiga disks written from an ADF's sectors: each track laid out as AmigaDOS
// writes it (one stream of sectors 0 up, each after two syncs, its header, label, checksums
// and data as odd bits then even bits, then the gap up to where the stream began), then kept
// as SCP or HFE by the MFM writer's containers, with chosen sectors' data spoilt in chosen
// revolutions.
#pragma once

#include <string>
#include <vector>

#include "tests/support/mfm_flux_writer.h"

namespace flux_writer {

// Read in a PC drive at 300 turns a minute: a high-density disk at twice the rate.
inline constexpr FloppyKind kAmigaDD{"AmigaDD", 880, 80, 11, 250, 300, 0};
inline constexpr FloppyKind kAmigaHD{"AmigaHD", 1760, 80, 22, 500, 300, 0};

// Where the drive's index falls in a track's stream: part-way through sector 0 (a little
// further into it from track to track), as wherever the head was when AmigaDOS wrote the
// track; or just before sector 0, as a maker of emulator images lays a track out.
enum class AmigaIndex { inSectorZero, beforeSectorZero };

// One revolution of a track from the index, from the ADF's sectors; spoiltSectors by their
// numbers on the track (from 0). Damage's records are those numbers too.
std::vector<unsigned char> amigaTrackCells(const std::string& adf, const FloppyKind& kind, int cylinder, int head,
                                           const std::vector<int>& spoiltSectors = {},
                                           AmigaIndex index = AmigaIndex::inSectorZero);

std::string amigaScpImage(const std::string& adf, const FloppyKind& kind, int revolutions, const Jitter& jitter = {},
                          const std::vector<Damage>& damage = {});
std::string amigaHfeImage(const std::string& adf, const FloppyKind& kind, const std::vector<Damage>& damage = {},
                          AmigaIndex index = AmigaIndex::inSectorZero);

}  // namespace flux_writer
