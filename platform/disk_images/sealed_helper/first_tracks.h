// SPDX-License-Identifier: MIT
// An ImageDisk or TeleDisk image cut after its first tracks, still a file of its format.
//
// libdsk reads a whole image into memory before it gives a single sector, while a directory
// listing needs only the boot sector, the FATs and the root directory: on every PC floppy these
// lie on cylinder 0. Handing libdsk the cut first makes a stack of such images cost little more
// than the same images raw; the whole image is opened only when a sector beyond the cut is
// asked for.
//
// The image's track records are walked, never decoded: each record's length follows from its
// header. An image whose records do not add up exactly to its length, or that holds anything
// this walk is unsure of (variable sector sizes, TeleDisk's advanced compression, a track
// recorded twice, tracks out of order at its start), has no cut: it is opened whole, as libdsk
// alone would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct FirstTracks {
    std::vector<uint8_t> image;  // the image cut after its first tracks
    uint32_t tracks = 0;         // tracks in the cut: cylinder 0 head 0, head 1, cylinder 1 ...
    uint32_t cylinders = 0;      // as the whole image records them
    uint32_t heads = 0;
};

// The cut after the first `tracks` tracks (or fewer, if the image has fewer).
std::optional<FirstTracks> firstTracksOf(std::span<const uint8_t> image, uint32_t tracks);
