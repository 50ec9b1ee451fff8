// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/hfe_container.h"

namespace {

constexpr size_t kBlock = 512, kSideBytesPerBlock = 256;
constexpr size_t kTrackCount = 9, kSideCount = 10, kTrackListBlock = 18;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct TrackPlace {
    size_t offset = 0, length = 0;  // bytes, both sides together
};

// The place of a cylinder's track, or length 0 when the table or the track lies outside.
TrackPlace placeOf(const uint8_t* data, size_t size, int cylinder) {
    const size_t entry = size_t{u16(data + kTrackListBlock)} * kBlock + size_t(cylinder) * 4;
    if (entry + 4 > size) return {};
    const TrackPlace place{size_t{u16(data + entry)} * kBlock, u16(data + entry + 2)};
    // The last block of a track may be cut short in the file, never its start.
    if (place.offset >= size || place.length > size - place.offset + kBlock) return {};
    return place;
}

}  // namespace

FluxLayout hfeLayout(const uint8_t* data, size_t size) {
    FluxLayout layout;
    if (size < kBlock) {
        layout.reason = "HFE header cut short";
        return layout;
    }
    layout.cylinders = data[kTrackCount];
    layout.heads = data[kSideCount];
    if (layout.cylinders == 0 || layout.heads < 1 || layout.heads > 2)
        layout.reason = "HFE header gives " + std::to_string(layout.cylinders) + " tracks and " +
                        std::to_string(layout.heads) + " sides";
    else if (placeOf(data, size, 0).length == 0)
        layout.reason = "HFE track table lies outside the file";
    return layout;
}

FluxTrack hfeTrack(const uint8_t* data, size_t size, int cylinder, int head, size_t mostIntervals) {
    FluxTrack track;
    const TrackPlace place = placeOf(data, size, cylinder);
    if (place.length == 0 || head < 0 || head >= data[kSideCount]) return track;
    track.present = true;
    const size_t sideBytes = place.length / 2;
    uint32_t sinceLast = 0;
    size_t i = 0;
    for (; i < sideBytes && track.intervals.size() < mostIntervals; ++i) {
        const size_t at =
            place.offset + i / kSideBytesPerBlock * kBlock + size_t(head) * kSideBytesPerBlock + i % kSideBytesPerBlock;
        if (at >= size) break;
        for (int bit = 0; bit < 8; ++bit) {
            ++sinceLast;
            if ((data[at] >> bit & 1) == 0) continue;
            track.intervals.push_back(sinceLast);
            sinceLast = 0;
        }
    }
    track.loops = i == sideBytes;
    track.cellsAfterLast = sinceLast;
    return track;
}
