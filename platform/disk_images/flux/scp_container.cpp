// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/scp_container.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Turns the track table and revolution lists of a flux file into one plain list of intervals per
// track. scpLayout has to accept the file first, because scpTrack reads header bytes without
// testing the size again. Past the header, an offset taken from the file is checked against the
// size before it is followed, and revolutions are appended until the transition limit is reached.
constexpr size_t kHeaderSize = 16, kTrackTable = 0x10;
constexpr size_t kRevolutions = 5, kEndTrack = 7, kCellWidth = 9;
constexpr size_t kTrackHeaderSize = 4, kRevolutionEntry = 12;

uint32_t u32(const uint8_t* p) { return p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

// Comparing length with what is left after offset, instead of adding the two, keeps a huge length
// from wrapping round.
bool within(size_t offset, size_t length, size_t size) { return offset <= size && length <= size - offset; }

// The track header of track number, 0 when the file has none (or it lies outside).
size_t trackHeaderAt(const uint8_t* data, size_t size, size_t number) {
    const size_t entry = kTrackTable + number * 4;
    if (number > data[kEndTrack] || !within(entry, 4, size)) return 0;
    const size_t at = u32(data + entry);
    // A place inside the file header is refused too, so 0 is free to mean no track.
    if (at < kHeaderSize || !within(at, kTrackHeaderSize, size) || std::memcmp(data + at, "TRK", 3) != 0) return 0;
    return at;
}

// Rare: a time of 65536 ticks or more, kept as zeros before its remainder.
size_t appendCarried(const uint8_t* flux, size_t entries, size_t room, uint32_t* out) {
    // The entries 0, 0, 5 give one interval, 2 * 65536 + 5 = 131077. Zeros at the very end have no
    // remainder to join and are dropped.
    size_t written = 0;
    uint32_t carried = 0;
    for (size_t i = 0; i < entries && written < room; ++i) {
        const uint32_t time = uint32_t{flux[2 * i]} << 8 | flux[2 * i + 1];
        if (time == 0) {
            carried += 0x10000;
            continue;
        }
        out[written++] = carried + time;
        carried = 0;
    }
    return written;
}

void appendRevolution(const uint8_t* flux, size_t entries, size_t mostIntervals, std::vector<uint32_t>& out) {
    // The subtraction needs start to be no more than mostIntervals; scpTrack's loop condition
    // ensures it.
    const size_t start = out.size(), room = std::min(entries, mostIntervals - start);
    out.resize(start + room);
    uint32_t* at = out.data() + start;
    // Times as they stand, in a loop the compiler makes wide; again the slow way if one is 0.
    bool carries = false;
    for (size_t i = 0; i < room; ++i) {
        at[i] = uint32_t{flux[2 * i]} << 8 | flux[2 * i + 1];
        carries |= at[i] == 0;
    }
    // The slow pass overwrites the same slots from the first. It gets all entries, not just room,
    // since zeros yield no interval and later entries may still fit.
    if (carries) out.resize(start + appendCarried(flux, entries, room, at));
}

}  // namespace

FluxLayout scpLayout(const uint8_t* data, size_t size) {
    FluxLayout layout;
    if (size < kHeaderSize) {
        layout.reason = "SCP header cut short";
        return layout;
    }
    // Sixteen-bit flux times are all this reader takes (and all that is written).
    if (data[kCellWidth] != 0 && data[kCellWidth] != 16) {
        layout.reason = "SCP flux times of " + std::to_string(data[kCellWidth]) + " bits";
        return layout;
    }
    if (data[kRevolutions] == 0) {
        layout.reason = "SCP header gives no revolutions";
        return layout;
    }
    // The header holds the last track number, not a count: 159 gives 80 cylinders.
    layout.cylinders = data[kEndTrack] / 2 + 1;
    layout.heads = 2;
    return layout;
}

void scpTrack(const uint8_t* data, size_t size, int cylinder, int head, size_t mostTransitions, FluxTrack& track) {
    track.clear();
    const size_t at = trackHeaderAt(data, size, size_t(cylinder) * 2 + size_t(head));
    if (at == 0) return;
    track.present = true;
    for (size_t revolution = 0; revolution < data[kRevolutions] && track.intervals.size() < mostTransitions;
         ++revolution) {
        const size_t entry = at + kTrackHeaderSize + revolution * kRevolutionEntry;
        // Later entries would lie further out still, so the loop ends here, while a bad flux range
        // below costs only its own revolution.
        if (!within(entry, kRevolutionEntry, size)) break;
        // The flux offset counts from the track header, not from the start of the file.
        const size_t entries = u32(data + entry + 4), offset = at + size_t{u32(data + entry + 8)};
        // Bounding entries by size / 2 comes first so that entries * 2 cannot overflow; offset <
        // at catches a sum that wrapped.
        if (offset < at || entries > size / 2 || !within(offset, entries * 2, size)) continue;
        appendRevolution(data + offset, entries, mostTransitions, track.intervals);
    }
    track.transitions = track.intervals.size();
}
