// SPDX-License-Identifier: MIT
#include "tests/support/amiga_flux_writer.h"

#include <algorithm>
#include <cstdint>

namespace flux_writer {
namespace {

constexpr size_t kSectorBytes = 512;

// The sixteen bits of a long word at its even places (bit 30 of it first).
uint16_t evenBits(uint32_t word) {
    uint16_t bits = 0;
    for (int bit = 30; bit >= 0; bit -= 2) bits = static_cast<uint16_t>(bits << 1 | (word >> bit & 1));
    return bits;
}

// Long words as AmigaDOS keeps them: the odd bits of them all, then their even bits.
void writeLongs(MfmWriter& track, const std::vector<uint32_t>& words) {
    for (const bool odd : {true, false}) {
        for (const uint32_t word : words) {
            const uint16_t bits = evenBits(odd ? word >> 1 : word);
            track.byte(static_cast<uint8_t>(bits >> 8));
            track.byte(static_cast<uint8_t>(bits));
        }
    }
}

// As AmigaDOS works a checksum out: the XOR of the cells from from on, taken as long words,
// with the clock bits masked off.
uint32_t cellChecksum(const std::vector<unsigned char>& cells, size_t from) {
    uint32_t sum = 0;
    for (size_t at = from; at + 32 <= cells.size(); at += 32) {
        uint32_t word = 0;
        for (size_t i = 0; i < 32; ++i) word = word << 1 | cells[at + i];
        sum ^= word;
    }
    return sum & 0x55555555;
}

std::vector<uint32_t> sectorLongs(const std::string& adf, size_t at) {
    std::vector<uint32_t> words(kSectorBytes / 4);
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t byte = 0; byte < 4; ++byte) words[i] = words[i] << 8 | static_cast<uint8_t>(adf[at + 4 * i + byte]);
    return words;
}

// A spoilt sector's data has a long word changed after its checksum was worked out.
void writeSector(MfmWriter& track, uint32_t info, std::vector<uint32_t> data, bool spoil) {
    track.repeat(2, 0x00);
    track.mark(0x4489);
    track.mark(0x4489);
    const size_t header = track.cells.size();
    writeLongs(track, {info});
    writeLongs(track, {0, 0, 0, 0});  // the label
    const uint32_t headerSum = cellChecksum(track.cells, header);
    MfmWriter block;
    writeLongs(block, data);
    writeLongs(track, {headerSum});
    writeLongs(track, {cellChecksum(block.cells, 0)});
    if (spoil) data[25] ^= 0x00a50000;
    writeLongs(track, data);
}

}  // namespace

std::vector<unsigned char> amigaTrackCells(const std::string& adf, const FloppyKind& kind, int cylinder, int head,
                                           const std::vector<int>& spoiltSectors, AmigaIndex index) {
    const int number = cylinder * 2 + head, count = kind.sectorsPerTrack;
    MfmWriter track;
    for (int sector = 0; sector < count; ++sector) {
        const uint32_t info = 0xff000000u | uint32_t(number) << 16 | uint32_t(sector) << 8 | uint32_t(count - sector);
        const bool spoil = std::find(spoiltSectors.begin(), spoiltSectors.end(), sector) != spoiltSectors.end();
        writeSector(track, info, sectorLongs(adf, (size_t(number) * count + sector) * kSectorBytes), spoil);
    }
    const size_t cells = size_t(cellsPerRevolution(kind));
    while (track.cells.size() < cells) track.byte(0x00);
    track.cells.resize(cells);
    if (index == AmigaIndex::beforeSectorZero) return track.cells;
    const long intoSectorZero = 1000 + 2000 * (number % 4);
    std::rotate(track.cells.begin(), track.cells.begin() + intoSectorZero, track.cells.end());
    return track.cells;
}

std::string amigaScpImage(const std::string& adf, const FloppyKind& kind, int revolutions, const Jitter& jitter,
                          const std::vector<Damage>& damage) {
    return scpOfCells(kind, revolutions, jitter, [&](int cylinder, int head, int revolution) {
        return amigaTrackCells(adf, kind, cylinder, head, spoiltIn(damage, cylinder, head, revolution));
    });
}

std::string amigaHfeImage(const std::string& adf, const FloppyKind& kind, const std::vector<Damage>& damage,
                          AmigaIndex index) {
    return hfeOfCells(kind, kHfeAmigaMfm, [&](int cylinder, int head, int) {
        return amigaTrackCells(adf, kind, cylinder, head, spoiltIn(damage, cylinder, head, 0), index);
    });
}

}  // namespace flux_writer
