// SPDX-License-Identifier: MIT
#include "platform/disk_images/sealed_helper/first_tracks.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

struct TrackRecord {
    size_t end;  // where the record ends in the image
    uint32_t cylinder;
    uint32_t head;
};

struct Walk {
    std::vector<TrackRecord> records;
    std::vector<uint8_t> ending;  // what closes the image after its last track
};

// A cursor that never passes the end of the image.
class Cursor {
public:
    Cursor(std::span<const uint8_t> bytes, size_t at) : bytes_(bytes), at_(at) {}
    size_t at() const { return at_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    bool skip(size_t count) {
        if (count > bytes_.size() - at_) return false;
        at_ += count;
        return true;
    }
    std::optional<uint8_t> byte() {
        if (atEnd()) return std::nullopt;
        return bytes_[at_++];
    }
    std::optional<uint32_t> word() {
        const std::optional<uint8_t> low = byte(), high = byte();
        if (!low || !high) return std::nullopt;
        return uint32_t{*low} | uint32_t{*high} << 8;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_;
};

constexpr uint8_t kLargestSizeCode = 6;  // 8 KiB sectors

// One ImageDisk track record: mode, cylinder, head and its map flags, sector count, size
// code, the sector numbering map and the optional cylinder and head maps, then each sector
// as a type byte and its data (a whole sector, one fill byte for a compressed one, or none).
std::optional<TrackRecord> imageDiskTrack(Cursor& at) {
    const auto mode = at.byte(), cylinder = at.byte(), head = at.byte(), sectors = at.byte(), size = at.byte();
    if (!size || *mode > 5 || (*head & 0x3e) != 0 || *size > kLargestSizeCode) return std::nullopt;
    const int maps = 1 + ((*head & 0x80) != 0) + ((*head & 0x40) != 0);
    if (!at.skip(size_t{*sectors} * maps)) return std::nullopt;
    for (uint8_t s = 0; s < *sectors; ++s) {
        const std::optional<uint8_t> type = at.byte();
        if (!type || *type > 8) return std::nullopt;
        if (*type != 0 && !at.skip(*type % 2 == 1 ? size_t{128} << *size : 1)) return std::nullopt;
    }
    return TrackRecord{at.at(), *cylinder, *head & 1u};
}

std::optional<Walk> walkImageDisk(std::span<const uint8_t> image) {
    if (image.size() < 4 || std::memcmp(image.data(), "IMD ", 4) != 0) return std::nullopt;
    const auto commentEnd = std::find(image.begin(), image.end(), uint8_t{0x1a});
    if (commentEnd == image.end()) return std::nullopt;
    Cursor at(image, static_cast<size_t>(commentEnd - image.begin()) + 1);
    Walk walk;
    while (!at.atEnd()) {
        const std::optional<TrackRecord> track = imageDiskTrack(at);
        if (!track) return std::nullopt;
        walk.records.push_back(*track);
    }
    return walk;
}

// One TeleDisk sector: a six-byte header (its size code fourth, its syndrome fifth) and,
// unless the syndrome says it has none, a block of data that begins with its length.
bool skipTeleDiskSector(Cursor& at) {
    uint8_t header[6];
    for (uint8_t& b : header) {
        const std::optional<uint8_t> read = at.byte();
        if (!read) return false;
        b = *read;
    }
    if (header[3] > kLargestSizeCode) return false;
    if ((header[4] & 0x30) != 0) return true;
    const std::optional<uint32_t> length = at.word();
    return length && *length > 0 && at.skip(*length);
}

// The "TD" header (12 bytes), an optional comment block, then tracks of a four-byte header
// each until one that counts 255 sectors ends the image. "td" is advanced compression.
std::optional<Walk> walkTeleDisk(std::span<const uint8_t> image) {
    if (image.size() < 12 || image[0] != 'T' || image[1] != 'D') return std::nullopt;
    Cursor at(image, 12);
    if ((image[7] & 0x80) != 0) {
        if (image.size() < 22) return std::nullopt;
        if (!at.skip(10 + (size_t{image[14]} | size_t{image[15]} << 8))) return std::nullopt;
    }
    Walk walk;
    for (;;) {
        const size_t start = at.at();
        const auto sectors = at.byte();
        if (!sectors) return std::nullopt;
        if (*sectors == 0xff) {
            if (image.size() - start > 4) return std::nullopt;
            walk.ending.assign(image.begin() + static_cast<std::ptrdiff_t>(start), image.end());
            return walk;
        }
        const auto cylinder = at.byte(), head = at.byte(), crc = at.byte();
        if (!crc || *head > 1) return std::nullopt;
        for (uint8_t s = 0; s < *sectors; ++s)
            if (!skipTeleDiskSector(at)) return std::nullopt;
        walk.records.push_back(TrackRecord{at.at(), *cylinder, *head});
    }
}

// The records must start cylinder 0 head 0, head 1, cylinder 1, ... and name each track once,
// so that the cut holds exactly the first tracks in the order libdsk counts sectors.
std::optional<FirstTracks> cutAfter(std::span<const uint8_t> image, const Walk& walk, uint32_t tracks) {
    if (walk.records.empty() || tracks == 0) return std::nullopt;
    FirstTracks cut;
    std::set<uint32_t> seen;
    for (const TrackRecord& r : walk.records) {
        if (!seen.insert(r.cylinder * 2 + r.head).second) return std::nullopt;
        cut.cylinders = std::max(cut.cylinders, r.cylinder + 1);
        cut.heads = std::max(cut.heads, r.head + 1);
    }
    cut.tracks = std::min<uint32_t>(tracks, static_cast<uint32_t>(walk.records.size()));
    for (uint32_t i = 0; i < cut.tracks; ++i) {
        const TrackRecord& r = walk.records[i];
        if (r.cylinder != i / cut.heads || r.head != i % cut.heads) return std::nullopt;
    }
    const size_t end = walk.records[cut.tracks - 1].end;
    cut.image.assign(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(end));
    cut.image.insert(cut.image.end(), walk.ending.begin(), walk.ending.end());
    return cut;
}

}  // namespace

std::optional<FirstTracks> firstTracksOf(std::span<const uint8_t> image, uint32_t tracks) {
    std::optional<Walk> walk = walkImageDisk(image);
    if (!walk) walk = walkTeleDisk(image);
    if (!walk) return std::nullopt;
    return cutAfter(image, *walk, tracks);
}
