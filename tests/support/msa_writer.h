// SPDX-License-Identifier: MIT
// Magic Shadow Archiver images for tests, written from the format's published layout: five
// big-endian words (0E0Fh, sectors a track, sides less one, first and last track), then each
// track side by side as a length word and its bytes, raw or packed into E5h runs.
#pragma once

#include <string>

namespace msa_writer {

struct MsaLayout {
    unsigned sectorsPerTrack = 9;
    unsigned sides = 2;
    unsigned firstTrack = 0;
    unsigned lastTrack = 79;
};

enum class Packing {
    raw,      // every track as it stands
    smaller,  // each track packed into runs where that makes it shorter, as MSA itself does
};

// disk: the bytes of tracks firstTrack to lastTrack, both sides of a track in turn.
std::string msaImage(const std::string& disk, const MsaLayout& layout, Packing packing = Packing::smaller);

// One track packed: runs of four or more of a byte, and every E5h, as E5h, the byte and a count.
std::string packedTrack(const std::string& track);

}  // namespace msa_writer
