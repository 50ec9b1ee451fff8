// SPDX-License-Identifier: MIT
#include "tests/support/msa_writer.h"

namespace msa_writer {

namespace {

// Turns raw disk bytes into an image of big-endian header words followed by length-prefixed
// tracks. The image writer cuts the disk into equal tracks, tries the run packing on each, and
// keeps the packed form only where it is allowed and shorter. The length word alone tells a reader
// which form follows.
void putWord(std::string& out, size_t value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

}  // namespace

std::string packedTrack(const std::string& track) {
    std::string out;
    for (size_t at = 0; at < track.size();) {
        size_t run = 1;
        while (at + run < track.size() && track[at + run] == track[at] && run < 0xFFFF) ++run;
        // A run costs four bytes, so shorter ones are left alone. E5h is the exception: even a
        // single one must be written as a run, or it would read as the start of one.
        if (run >= 4 || static_cast<unsigned char>(track[at]) == 0xE5) {
            out += '\xE5';
            out += track[at];
            putWord(out, run);
            at += run;
        } else {
            out += track[at++];
        }
    }
    return out;
}

std::string msaImage(const std::string& disk, const MsaLayout& layout, Packing packing) {
    std::string out;
    for (const size_t word : {size_t{0x0E0F}, size_t{layout.sectorsPerTrack}, size_t{layout.sides - 1},
                              size_t{layout.firstTrack}, size_t{layout.lastTrack}})
        putWord(out, word);
    const size_t trackBytes = size_t{layout.sectorsPerTrack} * 512;
    // Bytes at the end that do not fill a track are left out.
    for (size_t at = 0; at + trackBytes <= disk.size(); at += trackBytes) {
        const std::string track = disk.substr(at, trackBytes);
        const std::string packed = packedTrack(track);
        // A packed track as long as a raw one would be read as raw.
        const bool pack = packing == Packing::smaller && packed.size() < trackBytes;
        putWord(out, pack ? packed.size() : trackBytes);
        out += pack ? packed : track;
    }
    return out;
}

}  // namespace msa_writer
