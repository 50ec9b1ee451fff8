// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/hfe_container.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBlock = 512, kSideBytesPerBlock = 256;
constexpr size_t kTrackCount = 9, kSideCount = 10, kTrackListBlock = 18;

// Little-endian: bytes 0x34, 0x12 give 0x1234.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct TrackPlace {
    size_t offset = 0, length = 0;  // bytes, both sides together
};

// The place of a cylinder's track, or length 0 when the table or the track lies outside.
TrackPlace placeOf(const uint8_t* data, size_t size, int cylinder) {
    // The header gives the table's position in blocks, and each cylinder has a four-byte entry:
    // table block 1, cylinder 3 is byte 512 + 12 = 524. The header itself must already be known to
    // be present.
    const size_t entry = size_t{u16(data + kTrackListBlock)} * kBlock + size_t(cylinder) * 4;
    if (entry + 4 > size) return {};
    // The offset is stored in blocks, the length in bytes.
    const TrackPlace place{size_t{u16(data + entry)} * kBlock, u16(data + entry + 2)};
    // The last block of a track may be cut short in the file, never its start.
    if (place.offset >= size || place.length > size - place.offset + kBlock) return {};
    return place;
}

// Eight bytes of cells, each from its lowest bit, as 64 cells from the top bit.
uint64_t cellsOfBytes(const uint8_t* bytes) {
    uint64_t x;
    std::memcpy(&x, bytes, 8);
    x = (x & 0x5555555555555555) << 1 | (x >> 1 & 0x5555555555555555);
    x = (x & 0x3333333333333333) << 2 | (x >> 2 & 0x3333333333333333);
    x = (x & 0x0F0F0F0F0F0F0F0F) << 4 | (x >> 4 & 0x0F0F0F0F0F0F0F0F);
    return __builtin_bswap64(x);  // the file's first byte first
}

// One side's bytes of a block of the track, as many as the file holds and the side wants.
void appendSideBytes(const uint8_t* bytes, size_t count, CellStream& cells) {
    uint64_t words[kSideBytesPerBlock / 8];
    const size_t whole = count / 8;
    for (size_t i = 0; i < whole; ++i) words[i] = cellsOfBytes(bytes + 8 * i);
    cells.appendWords(words, whole);
    if (whole * 8 == count) return;
    uint8_t last[8] = {};
    std::memcpy(last, bytes + 8 * whole, count - 8 * whole);
    cells.appendBits(cellsOfBytes(last), static_cast<unsigned>(8 * (count - 8 * whole)));
}

}  // namespace

FluxLayout hfeLayout(const uint8_t* data, size_t size) {
    FluxLayout layout;
    // This check also covers hfeTrack, which reads the header unchecked and so needs a layout
    // without a reason first.
    if (size < kBlock) {
        layout.reason = "HFE header cut short";
        return layout;
    }
    layout.cylinders = data[kTrackCount];
    layout.heads = data[kSideCount];
    // Only cylinder 0 must have a place; a later one without is reported by hfeTrack as not
    // present.
    if (layout.cylinders == 0 || layout.heads < 1 || layout.heads > 2)
        layout.reason = "HFE header gives " + std::to_string(layout.cylinders) + " tracks and " +
                        std::to_string(layout.heads) + " sides";
    else if (placeOf(data, size, 0).length == 0)
        layout.reason = "HFE track table lies outside the file";
    return layout;
}

void hfeTrack(const uint8_t* data, size_t size, int cylinder, int head, size_t mostTransitions, FluxTrack& track) {
    track.clear();
    const TrackPlace place = placeOf(data, size, cylinder);
    if (place.length == 0 || head < 0 || head >= data[kSideCount]) return;
    track.present = true;
    const size_t sideBytes = place.length / 2;
    track.cells.reserve(sideBytes * 8);
    // MFM has a transition in two cells at most: what the track is charged.
    size_t done = 0;
    while (done < sideBytes && track.cells.size() / 2 < mostTransitions) {
        const size_t at = place.offset + done / kSideBytesPerBlock * kBlock + size_t(head) * kSideBytesPerBlock;
        if (at >= size) break;
        const size_t count = std::min({kSideBytesPerBlock, sideBytes - done, size - at});
        appendSideBytes(data + at, count, track.cells);
        done += count;
        if (at + count == size) break;
    }
    track.loops = done == sideBytes;
    track.transitions = track.cells.size() / 2;
}
