// SPDX-License-Identifier: MIT
// The bit cells of a flux image's tracks, one track at a time as they are asked for: an SCP
// track's flux times through the clock recovery, an HFE track's cells as the file keeps them
// (unless its transitions say the file was written at another rate than the disk's, when
// they go through the clock recovery too). Every track read is charged to an allowance the
// file's size sets, so that a file whose track table points many tracks at the same bytes
// costs no more than a file of that size can honestly hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/disk_images/flux/flux_track.h"

class TrackCells {
public:
    // The data stays where it is while tracks are read. An HFE or an SCP file, by its
    // signature; layout().reason says why one cannot be read.
    TrackCells(const uint8_t* data, size_t size);
    const FluxLayout& layout() const { return layout_; }
    // False when the file holds no such track.
    bool cells(int cylinder, int head, CellStream& out);
    // The cells of a track kept as one loop played on past its start as far as one Amiga
    // sector: the Amiga writes a track from wherever the head is, so the loop's start may cut
    // a sector in two.
    bool amigaCells(int cylinder, int head, CellStream& out);
    // Those of the track read last, read once only.
    void amigaCellsOfLast(CellStream& out);

private:
    void read(int cylinder, int head);
    void recover(bool amiga, CellStream& out);

    using TrackReader = void (*)(const uint8_t*, size_t, int, int, size_t, FluxTrack&);
    const uint8_t* data_;
    size_t size_;
    TrackReader readTrack_ = nullptr;
    FluxLayout layout_;
    size_t left_;  // transitions the file may still give
    // For an HFE file, from its first track: whether its cells are the disk's own.
    std::optional<bool> cellsAsKept_;
    FluxTrack track_;  // the last one read, its memory kept for the next
};
