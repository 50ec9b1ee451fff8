// SPDX-License-Identifier: MIT
// Flux images written the way a floppy drive would have read a raw image's disk: each track
// laid out in the IBM MFM format, then as the times between its transitions (SCP, several
// revolutions) or as bit cells (HFE version 1), with the disk's speed swinging and every
// transition a little off, and chosen sectors spoilt in chosen revolutions. The containers
// take any track's cells, so a writer of another track format shares them.
#pragma once

#include <cstdint>
#include <functional>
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

int cellsPerRevolution(const FloppyKind& kind);

// MFM cells written byte by byte: a clock cell only between two zero data bits.
class MfmWriter {
public:
    void byte(uint8_t value);
    void repeat(int count, uint8_t value);
    // A1 or C2 with one clock bit missing.
    void mark(uint16_t pattern);
    // An IBM field: the three sync marks, the field's mark byte, its bytes and their CRC.
    void field(uint8_t markByte, const std::vector<uint8_t>& bytes, bool spoil = false);
    std::vector<unsigned char> cells;

private:
    int previous_ = 0;
};

// The records of that track that the damage spoils in that revolution.
std::vector<int> spoiltIn(const std::vector<Damage>& damage, int cylinder, int head, int revolution);

// The MFM cells of one revolution of a track (0 or 1 each), from the raw image's sectors.
std::vector<unsigned char> trackCells(const std::string& raw, const FloppyKind& kind, int cylinder, int head,
                                      const std::vector<int>& spoiltRecords = {});
// The times between transitions of those cells, in nanoseconds, as a disk turning with
// that jitter would give them (revolutions: how many turns of the same cells).
std::vector<double> fluxTimes(const std::vector<std::vector<unsigned char>>& revolutions, const FloppyKind& kind,
                              const Jitter& jitter);

// The containers, of any track's cells (cellsOf: one revolution of a cylinder's side).
using TrackCells = std::function<std::vector<unsigned char>(int cylinder, int head, int revolution)>;
std::string scpOfCells(const FloppyKind& kind, int revolutions, const Jitter& jitter, const TrackCells& cellsOf);
// The HFE's track encoding byte: how an emulator should take its cells.
inline constexpr uint8_t kHfeIbmMfm = 0, kHfeAmigaMfm = 1;
std::string hfeOfCells(const FloppyKind& kind, uint8_t encoding, const TrackCells& cellsOf);

std::string scpImage(const std::string& raw, const FloppyKind& kind, int revolutions, const Jitter& jitter = {},
                     const std::vector<Damage>& damage = {});
// An HFE holds the cells as a drive's own clock recovery gave them, so no jitter: one
// revolution, the spoilt sectors spoilt in it.
std::string hfeImage(const std::string& raw, const FloppyKind& kind, const std::vector<Damage>& damage = {});

}  // namespace flux_writer
