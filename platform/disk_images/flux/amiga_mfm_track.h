// SPDX-License-Identifier: MIT
// The sectors of an Amiga track, found in its bit cells: after two syncs (A1 written with a
// clock bit missing) a header of format byte FF, track (cylinder * 2 + head), sector and the
// sectors left before the gap, a 16-byte label, a checksum of the header and one of the data,
// then 512 bytes of data. Each long word, and the data as one block, is kept as its odd bits
// and then its even bits; each checksum is the XOR of its part's cells with the clocks left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/disk_images/flux/cell_stream.h"

constexpr size_t kAmigaSectorBytes = 512;

struct AmigaSector {
    uint8_t track = 0;  // its header's checksum was good
    uint8_t sector = 0;
    bool dataGood = false;      // the data's checksum was good
    std::vector<uint8_t> data;  // kAmigaSectorBytes when dataGood
};

// Every sector whose header is good, in the order the stream gives them: the Amiga writes a
// track as one stream from wherever the head was, so they may start anywhere in a revolution.
std::vector<AmigaSector> findAmigaSectors(const CellStream& cells);
// The same for cells one byte each (0 or 1).
std::vector<AmigaSector> findAmigaSectors(const std::vector<uint8_t>& cells);

// The cells of a sector from the start of its first sync to the end of its data: a loop of
// cells read on this far past its start gives whole the sector its start cut in two.
constexpr size_t kAmigaSectorCells = 2 * 16 + 540 * 16;
