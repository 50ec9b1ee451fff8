// SPDX-License-Identifier: MIT
// Flux images written the way a floppy drive would have read a raw image's disk: each track
// laid out in the IBM MFM format, then as the times between its transitions (SCP, several
// revolutions) or as bit cells (HFE version 1), with the disk's speed swinging and every
// transition a little off, and chosen sectors spoilt in chosen revolutions.
#pragma once

#include <string>
#include <vector>

namespace flux_writer {

struct FloppyKind {
    const char* name;
    int kilobytes;
    int cylinders;
    int sectorsPerTrack;
    int dataRateKbps;  // 250 (double density) or 500 (high density)
    int rpm;
    int gap3;  // bytes of 4E after each sector's data
};

inline constexpr FloppyKind k360K{"360K", 360, 40, 9, 250, 300, 80};
inline constexpr FloppyKind k720K{"720K", 720, 80, 9, 250, 300, 80};
inline constexpr FloppyKind k1200K{"1200K", 1200, 80, 15, 500, 360, 84};
inline constexpr FloppyKind k1440K{"1440K", 1440, 80, 18, 500, 300, 84};

struct Jitter {
    double speedSwing = 0;  // the disk turns up to this share faster and slower (0.03: 3 %)
    double noise = 0;       // each transition lands up to this share of a cell early or late
    unsigned seed = 1;
};

// A sector whose data field is spoilt (a byte changed after its CRC was worked out) in the
// revolutions listed, or in every one when none is.
struct Damage {
    int cylinder, head, record;
    std::vector<int> revolutions;
};

// The MFM cells of one revolution of a track (0 or 1 each), from the raw image's sectors.
std::vector<unsigned char> trackCells(const std::string& raw, const FloppyKind& kind, int cylinder, int head,
                                      const std::vector<int>& spoiltRecords = {});
// The times between transitions of those cells, in nanoseconds, as a disk turning with
// that jitter would give them (revolutions: how many turns of the same cells).
std::vector<double> fluxTimes(const std::vector<std::vector<unsigned char>>& revolutions, const FloppyKind& kind,
                              const Jitter& jitter);

std::string scpImage(const std::string& raw, const FloppyKind& kind, int revolutions, const Jitter& jitter = {},
                     const std::vector<Damage>& damage = {});
// An HFE holds the cells as a drive's own clock recovery gave them, so no jitter: one
// revolution, the spoilt sectors spoilt in it.
std::string hfeImage(const std::string& raw, const FloppyKind& kind, const std::vector<Damage>& damage = {});

}  // namespace flux_writer
