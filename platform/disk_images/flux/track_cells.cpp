// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/track_cells.h"

#include <algorithm>

#include "platform/disk_images/flux/amiga_mfm_track.h"
#include "platform/disk_images/flux/clock_recovery.h"
#include "platform/disk_images/flux/hfe_container.h"
#include "platform/disk_images/flux/scp_container.h"

namespace {

// A track of more flux than forty revolutions of a high-density disk is cut there; and a file
// gets no more decoding in all than a file of its size can honestly hold (an SCP's two bytes
// hold one transition, an HFE byte is charged the four its cells could hold in MFM).
constexpr size_t kMostTransitionsPerTrack = size_t{4} << 20;
constexpr size_t kTransitionsPerFileByte = 4;
// What the judgement of a cell's length looks at, and how far from one cell an HFE's cells
// may be judged and still be the disk's own.
constexpr size_t kSampleTransitions = 20000;
constexpr double kOwnCellShare = 0.15;

// The distance of each 1 from the one before it (the first's from the start), in cells.
std::vector<uint32_t> intervalsOf(const CellStream& cells, size_t most) {
    std::vector<uint32_t> intervals;
    size_t last = 0;
    for (size_t at = 0; at < cells.size() && intervals.size() < most; at += 64) {
        uint64_t bits = cells.window(at);
        if (cells.size() - at < 64) bits &= ~uint64_t{0} << (64 - (cells.size() - at));
        while (bits != 0 && intervals.size() < most) {
            const unsigned lead = static_cast<unsigned>(__builtin_clzll(bits));
            const size_t one = at + lead + 1;  // counted from 1, as a gap from the start is
            intervals.push_back(static_cast<uint32_t>(one - last));
            last = one;
            bits &= ~(uint64_t{1} << (63 - lead));
        }
    }
    return intervals;
}

void recoverFrom(const std::vector<uint32_t>& intervals, CellStream& out) {
    recoverCells(intervals.data(), intervals.size(), estimateCellLength(intervals.data(), intervals.size()), out);
}

// A cell of the file's clock is one of the disk's when the cells are judged to be about one
// long, as the clock recovery would judge them.
bool cellsAreTheDisks(const CellStream& cells) {
    const std::vector<uint32_t> sample = intervalsOf(cells, kSampleTransitions);
    const double cell = estimateCellLength(sample.data(), sample.size());
    return cell > 1 - kOwnCellShare && cell < 1 + kOwnCellShare;
}

}  // namespace

TrackCells::TrackCells(const uint8_t* data, size_t size)
    : data_(data), size_(size), left_(size * kTransitionsPerFileByte) {
    if (isHfe(data, size)) {
        layout_ = hfeLayout(data, size);
        readTrack_ = hfeTrack;
    } else {
        layout_ = scpLayout(data, size);
        readTrack_ = scpTrack;
    }
}

void TrackCells::read(int cylinder, int head) {
    readTrack_(data_, size_, cylinder, head, std::min(left_, kMostTransitionsPerTrack), track_);
    left_ -= std::min(left_, track_.transitions);
}

void TrackCells::recover(bool amiga, CellStream& out) {
    out.clear();
    if (!track_.intervals.empty() || track_.cells.empty()) {
        recoverFrom(track_.intervals, out);
        return;
    }
    CellStream cells = track_.cells;
    if (amiga && track_.loops) cells.appendFrom(track_.cells, 0, std::min(track_.cells.size(), kAmigaSectorCells));
    if (!cellsAsKept_) cellsAsKept_ = cellsAreTheDisks(cells);
    if (*cellsAsKept_)
        out = std::move(cells);
    else
        recoverFrom(intervalsOf(cells, cells.size()), out);
}

bool TrackCells::cells(int cylinder, int head, CellStream& out) {
    read(cylinder, head);
    recover(false, out);
    return track_.present;
}

bool TrackCells::amigaCells(int cylinder, int head, CellStream& out) {
    read(cylinder, head);
    recover(true, out);
    return track_.present;
}

void TrackCells::amigaCellsOfLast(CellStream& out) { recover(true, out); }
