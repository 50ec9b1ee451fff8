// SPDX-License-Identifier: MIT
#include "tests/support/dfs_disk_writer.h"

#include <algorithm>

namespace dfs_writer {

namespace {

constexpr uint32_t kSectorBytes = 256;
// Ten sectors to a track, 2560 bytes.
constexpr uint32_t kTrackBytes = 10 * kSectorBytes;

// An entry has eight bytes at the same offset in both catalogue sectors; index + 1 skips the eight
// that hold the title and counts. Index 0 lies at 8 and 264, and index 30 is the last that fits.
void putEntry(std::vector<uint8_t>& disk, size_t index, const File& file) {
    uint8_t* name = disk.data() + 8 * (index + 1);
    std::fill(name, name + 7, ' ');
    std::copy_n(file.name.begin(), std::min<size_t>(file.name.size(), 7), name);
    name[7] = static_cast<uint8_t>(file.directory | (file.locked ? 0x80 : 0));
    uint8_t* place = disk.data() + kSectorBytes + 8 * (index + 1);
    place[0] = file.load & 0xff;
    place[1] = (file.load >> 8) & 0xff;
    place[2] = file.exec & 0xff;
    place[3] = (file.exec >> 8) & 0xff;
    place[4] = file.length & 0xff;
    place[5] = (file.length >> 8) & 0xff;
    // The bits above the low 16 of exec, length and load, and above the low 8 of start, share this
    // byte: a length of 0x12345 adds 0x10.
    place[6] = static_cast<uint8_t>(((file.exec >> 16) & 3) << 6 | ((file.length >> 16) & 3) << 4 |
                                    ((file.load >> 16) & 3) << 2 | ((file.start >> 8) & 3));
    place[7] = file.start & 0xff;
}

void putFileData(std::vector<uint8_t>& disk, const File& file) {
    const size_t from = size_t{file.start} * kSectorBytes;
    const size_t to = std::min(disk.size(), from + file.length);
    // The pattern follows the position on the disk, not in the file: a file "A" at sector 2 starts
    // at byte 512, and 512 % 7 is 1, so its first byte is "B".
    for (size_t at = from; at < to; ++at) disk[at] = static_cast<uint8_t>(file.name[0] + at % 7);
}

}  // namespace

std::vector<uint8_t> singleSided(const Side& side) {
    std::vector<uint8_t> disk(size_t{side.sectors} * kSectorBytes, 0);
    // Eight title characters go to sector 0 and the other four to the start of sector 1.
    for (size_t i = 0; i < 12 && i < side.title.size(); ++i) disk[i < 8 ? i : kSectorBytes + i - 8] = side.title[i];
    disk[kSectorBytes + 5] = static_cast<uint8_t>(side.files.size() * 8);
    disk[kSectorBytes + 6] = static_cast<uint8_t>((side.bootOption & 3) << 4 | ((side.sectors >> 8) & 3));
    disk[kSectorBytes + 7] = side.sectors & 0xff;
    uint32_t next = 2;
    // Backwards, so that the first entry gets the highest sectors: of two 300-byte files the
    // second starts at 2 and the first at 4.
    for (size_t i = side.files.size(); i-- > 0;) {
        File file = side.files[i];
        if (file.start == 0) file.start = next;
        // A start given by the caller can move next up but never back.
        next = std::max(next, file.start + (file.length + kSectorBytes - 1) / kSectorBytes);
        putEntry(disk, i, file);
        putFileData(disk, file);
    }
    return disk;
}

std::vector<uint8_t> doubleSided(const Side& first, const Side& second) {
    const std::vector<uint8_t> sides[] = {singleSided(first), singleSided(second)};
    const size_t tracks = std::max(sides[0].size(), sides[1].size()) / kTrackBytes;
    std::vector<uint8_t> disk(2 * tracks * kTrackBytes, 0);
    // Track t of the first side becomes track 2t and that of the second 2t + 1; where one side is
    // shorter, its tracks stay zero.
    for (size_t track = 0; track < tracks; ++track)
        for (size_t s = 0; s < 2; ++s)
            if ((track + 1) * kTrackBytes <= sides[s].size())
                std::copy_n(sides[s].begin() + track * kTrackBytes, kTrackBytes,
                            disk.begin() + (2 * track + s) * kTrackBytes);
    return disk;
}

}  // namespace dfs_writer
