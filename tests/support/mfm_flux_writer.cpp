// SPDX-License-Identifier: MIT
#include "tests/support/mfm_flux_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace flux_writer {
namespace {

// Builds test floppy images from a plain sector dump: each track becomes a row of MFM cells, and
// the cells are then written as SCP flux intervals or packed as HFE bits. MfmWriter turns bytes
// and sync marks into cells, and trackCells uses it to lay out a whole track. The two container
// writers take cells through a callback, so scpImage and hfeImage merely pass trackCells with the
// damage that applies. Speed swing and noise enter only when cells are turned into transition
// times, so HFE output has neither.
constexpr double kScpTickNs = 25;

// MFM spends two cells, clock then data, on each data bit, hence the doubled rate: 500 kbit/s
// gives 1000 ns a cell.
double cellNs(const FloppyKind& kind) { return 1e6 / (kind.dataRateKbps * 2.0); }

// Written bit by bit as the polynomial says, not from a table.
uint16_t crcCcitt(const std::vector<uint8_t>& bytes) {
    uint16_t crc = 0xffff;
    for (uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            // The bit leaving the register is combined with the incoming data bit, highest first,
            // so no zero bits need to be appended at the end.
            const bool top = ((crc >> 15) ^ (byte >> bit)) & 1;
            crc = static_cast<uint16_t>(crc << 1);
            if (top) crc ^= 0x1021;
        }
    }
    return crc;
}

// Lowest byte first, over bytes that must already exist: the string is never grown. 300 in two
// bytes becomes 0x2c, 0x01.
void putLe(std::string& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>(value >> (8 * i));
}

// The times of the transitions from the start of the first revolution, in nanoseconds.
std::vector<double> transitionTimes(const std::vector<std::vector<unsigned char>>& revolutions, const FloppyKind& kind,
                                    const Jitter& jitter) {
    // Seeded explicitly, so the same jitter and cells give the same times on every run.
    std::mt19937 random(jitter.seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    const double phase = std::numbers::pi * (1 + unit(random));
    const double cell = cellNs(kind), perRevolution = cellsPerRevolution(kind);
    std::vector<double> times;
    double now = 0;
    long index = 0;
    for (const auto& cells : revolutions) {
        for (unsigned char c : cells) {
            // Three swings of speed a turn: the clock has to follow, not just sit off centre.
            now += cell * (1 + jitter.speedSwing * std::sin(phase + 6 * std::numbers::pi * index++ / perRevolution));
            // The noise moves this transition alone and is not added to now, so it cannot pile up
            // along the track as the speed swing can.
            if (c) times.push_back(now + jitter.noise * cell * unit(random));
        }
    }
    return times;
}

}  // namespace

// 500 kbit/s at 300 rpm gives 200000 cells; a fraction is dropped, as at 360 rpm, where 166666
// remain.
int cellsPerRevolution(const FloppyKind& kind) { return kind.dataRateKbps * 2000 * 60 / kind.rpm; }

void MfmWriter::byte(uint8_t value) {
    for (int bit = 7; bit >= 0; --bit) {
        const int data = value >> bit & 1;
        cells.push_back(previous_ == 0 && data == 0 ? 1 : 0);  // a clock only between two zeros
        cells.push_back(static_cast<unsigned char>(data));
        previous_ = data;
    }
}

void MfmWriter::repeat(int count, uint8_t value) {
    for (int i = 0; i < count; ++i) byte(value);
}

// Raw cells are written without the clock rule, because a sync mark is recognised by a clock that
// is missing. The last cell is a data cell, so it becomes previous_ and the next byte's first
// clock comes out right.
void MfmWriter::mark(uint16_t pattern) {
    for (int bit = 15; bit >= 0; --bit) cells.push_back(pattern >> bit & 1);
    previous_ = pattern & 1;
}

void MfmWriter::field(uint8_t markByte, const std::vector<uint8_t>& bytes, bool spoil) {
    // The checksum covers the three sync bytes and the mark byte as well as the contents.
    std::vector<uint8_t> covered = {0xa1, 0xa1, 0xa1, markByte};
    covered.insert(covered.end(), bytes.begin(), bytes.end());
    const uint16_t crc = crcCcitt(covered);
    for (int i = 0; i < 3; ++i) mark(0x4489);
    byte(markByte);
    // The checksum was taken from the intact bytes, so changing byte 100 makes it disagree. A
    // field of 100 bytes or fewer stays intact even with spoil set.
    for (size_t i = 0; i < bytes.size(); ++i) byte(spoil && i == 100 ? bytes[i] ^ 0x5a : bytes[i]);
    byte(static_cast<uint8_t>(crc >> 8));
    byte(static_cast<uint8_t>(crc));
}

std::vector<int> spoiltIn(const std::vector<Damage>& damage, int cylinder, int head, int revolution) {
    std::vector<int> records;
    for (const Damage& d : damage) {
        // An empty list of revolutions means the damage is there on every turn; otherwise a later
        // turn can still give a good copy.
        const bool inThis = d.revolutions.empty() ||
                            std::find(d.revolutions.begin(), d.revolutions.end(), revolution) != d.revolutions.end();
        if (d.cylinder == cylinder && d.head == head && inThis) records.push_back(d.record);
    }
    return records;
}

std::vector<unsigned char> trackCells(const std::string& raw, const FloppyKind& kind, int cylinder, int head,
                                      const std::vector<int>& spoiltRecords) {
    MfmWriter track;
    track.repeat(80, 0x4e);
    track.repeat(12, 0x00);
    for (int i = 0; i < 3; ++i) track.mark(0x5224);
    track.byte(0xfc);
    track.repeat(50, 0x4e);
    for (int record = 1; record <= kind.sectorsPerTrack; ++record) {
        track.repeat(12, 0x00);
        track.field(0xfe,
                    {static_cast<uint8_t>(cylinder), static_cast<uint8_t>(head), static_cast<uint8_t>(record), 2});
        track.repeat(22, 0x4e);
        track.repeat(12, 0x00);
        // The dump runs cylinder, head, record, with records counted from 1. With 18 sectors a
        // track, cylinder 1, head 0, record 1 starts at 36 * 512 = 18432. The dump must reach the
        // end of every sector, since the copy below does not check.
        const size_t at = ((size_t(cylinder) * 2 + head) * kind.sectorsPerTrack + (record - 1)) * 512;
        const std::vector<uint8_t> data(raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + 512));
        const bool spoil = std::find(spoiltRecords.begin(), spoiltRecords.end(), record) != spoiltRecords.end();
        track.field(0xfb, data, spoil);
        track.repeat(kind.gap3, 0x4e);
    }
    while (track.cells.size() < size_t(cellsPerRevolution(kind))) track.byte(0x4e);
    // Filling goes 16 cells at a time and can overshoot: for 166666 cells it stops at 166672 and
    // six are cut. Every turn must have exactly this length for the index times to hold.
    track.cells.resize(cellsPerRevolution(kind));
    return track.cells;
}

std::vector<double> fluxTimes(const std::vector<std::vector<unsigned char>>& revolutions, const FloppyKind& kind,
                              const Jitter& jitter) {
    const std::vector<double> times = transitionTimes(revolutions, kind, jitter);
    std::vector<double> intervals;
    double last = 0;
    for (double t : times) {
        // The first interval counts from the start of the first revolution, not from a transition.
        intervals.push_back(t - last);
        last = t;
    }
    return intervals;
}

std::string scpOfCells(const FloppyKind& kind, int revolutions, const Jitter& jitter, const TrackCells& cellsOf) {
    const int tracks = kind.cylinders * 2;
    std::string out(0x10 + 168 * 4, '\0');
    out.replace(0, 3, "SCP");
    out[3] = 0x19;
    out[4] = static_cast<char>(0x80);
    out[5] = static_cast<char>(revolutions);
    out[7] = static_cast<char>(tracks - 1);
    out[8] = 0x01;  // read from the index
    for (int number = 0; number < tracks; ++number) {
        const int cylinder = number / 2, head = number % 2;
        std::vector<std::vector<unsigned char>> turns;
        for (int r = 0; r < revolutions; ++r) turns.push_back(cellsOf(cylinder, head, r));
        Jitter thisTrack = jitter;
        // Each track gets its own seed, so tracks differ in their jitter yet stay repeatable: seed
        // 2, track 3 uses 2003.
        thisTrack.seed = jitter.seed * 1000 + static_cast<unsigned>(number);
        const std::vector<double> times = transitionTimes(turns, kind, thisTrack);
        const size_t header = out.size();
        putLe(out, 0x10 + size_t(number) * 4, static_cast<uint32_t>(header), 4);
        out += "TRK";
        out += static_cast<char>(number);
        // Room for three 4-byte values per revolution, filled in below once the flux data has been
        // written and its place is known.
        out.resize(out.size() + 12 * size_t(revolutions), '\0');
        const double turnNs = cellsPerRevolution(kind) * cellNs(kind);
        size_t next = 0;
        long lastTick = 0;
        for (int r = 0; r < revolutions; ++r) {
            const size_t start = out.size();
            uint32_t entries = 0;
            // Transitions are dealt out by nominal turn length, so one delayed past the index
            // counts for the next turn, and one past the last turn is dropped.
            for (; next < times.size() && times[next] < turnNs * (r + 1); ++next) {
                // Rounding the absolute time and then subtracting keeps rounding errors from
                // adding up. lastTick carries over between turns, so the first interval of a later
                // turn spans the index.
                const long tick = std::lround(times[next] / kScpTickNs);
                long interval = tick - lastTick;
                lastTick = tick;
                // A zero entry stands for 65536 ticks to be added to the next one: 70000 is
                // written as 0, then 4464. These entries are high byte first, unlike the header
                // values.
                for (; interval > 0xffff; interval -= 0x10000, ++entries) out.append(2, '\0');
                out += static_cast<char>(interval >> 8);
                out += static_cast<char>(interval & 0xff);
                ++entries;
            }
            const size_t entry = header + 4 + 12 * size_t(r);
            putLe(out, entry, static_cast<uint32_t>(std::lround(turnNs / kScpTickNs)), 4);
            putLe(out, entry + 4, entries, 4);
            putLe(out, entry + 8, static_cast<uint32_t>(start - header), 4);
        }
    }
    uint32_t sum = 0;
    // The sum starts after the 16-byte header, so it must come last, when the offset table and all
    // tracks are final.
    for (size_t i = 0x10; i < out.size(); ++i) sum += static_cast<uint8_t>(out[i]);
    putLe(out, 12, sum, 4);
    return out;
}

std::string hfeOfCells(const FloppyKind& kind, uint8_t encoding, const TrackCells& cellsOf) {
    const size_t sideBytes = size_t(cellsPerRevolution(kind)) / 8;
    const size_t blocksPerTrack = (sideBytes * 2 + 511) / 512;
    std::string out(1024, '\xff');
    out.replace(0, 8, "HXCPICFE");
    out[8] = 0;
    out[9] = static_cast<char>(kind.cylinders);
    out[10] = 2;
    out[11] = static_cast<char>(encoding);
    putLe(out, 12, static_cast<uint32_t>(kind.dataRateKbps), 2);
    putLe(out, 14, static_cast<uint32_t>(kind.rpm), 2);
    out[16] = 7;
    out[17] = 1;
    putLe(out, 18, 1, 2);  // the track table in block 1
    for (int cylinder = 0; cylinder < kind.cylinders; ++cylinder) {
        const size_t start = out.size();
        // Tracks are located in 512-byte blocks, the first at block 2 after header and table,
        // while the length beside it is in bytes for both sides.
        putLe(out, 512 + size_t(cylinder) * 4, static_cast<uint32_t>(start / 512), 2);
        putLe(out, 512 + size_t(cylinder) * 4 + 2, static_cast<uint32_t>(sideBytes * 2), 2);
        out.resize(start + blocksPerTrack * 512, '\0');
        for (int head = 0; head < 2; ++head) {
            const auto cells = cellsOf(cylinder, head, 0);
            for (size_t cell = 0; cell < cells.size(); ++cell) {
                // Each block holds 256 bytes of side 0, then 256 of side 1, with the earliest cell
                // in the lowest bit. Cell 2050 of head 1 is byte 256 of its side, so it lands at
                // start + 512 + 256, bit 2.
                const size_t at = start + cell / 8 / 256 * 512 + size_t(head) * 256 + cell / 8 % 256;
                if (cells[cell]) out[at] = static_cast<char>(out[at] | 1 << (cell % 8));
            }
        }
    }
    return out;
}

std::string scpImage(const std::string& raw, const FloppyKind& kind, int revolutions, const Jitter& jitter,
                     const std::vector<Damage>& damage) {
    return scpOfCells(kind, revolutions, jitter, [&](int cylinder, int head, int revolution) {
        return trackCells(raw, kind, cylinder, head, spoiltIn(damage, cylinder, head, revolution));
    });
}

std::string hfeImage(const std::string& raw, const FloppyKind& kind, const std::vector<Damage>& damage) {
    return hfeOfCells(kind, kHfeIbmMfm, [&](int cylinder, int head, int) {
        // The image holds a single turn, so damage limited to revolutions other than 0 does not
        // show up here.
        return trackCells(raw, kind, cylinder, head, spoiltIn(damage, cylinder, head, 0));
    });
}

}  // namespace flux_writer
