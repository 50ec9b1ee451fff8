// SPDX-License-Identifier: MIT
#include "platform/disk_images/msa_image.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/disk_images/sector_image.h"

namespace {

constexpr uint16_t kMsaId = 0x0E0F;
constexpr size_t kHeaderBytes = 10;
constexpr size_t kSectorBytes = 512;
constexpr uint8_t kRunMark = 0xE5;
// Beyond any floppy drive's reach; a track's length word could not even count more sectors.
constexpr uint32_t kMostSectorsPerTrack = 64;
constexpr uint32_t kMostTracks = 256;
static_assert(uint64_t{kMostTracks} * 2 * kMostSectorsPerTrack * kSectorBytes <= kLargestDiskBytes);
static_assert(kMostSectorsPerTrack * kSectorBytes <= 0xFFFF);

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

struct MsaHeader {
    uint32_t sectorsPerTrack = 0;
    uint32_t sides = 0;
    uint32_t firstTrack = 0;
    uint32_t lastTrack = 0;
    size_t trackBytes() const { return size_t{sectorsPerTrack} * kSectorBytes; }
};

std::optional<MsaHeader> headerOf(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes || be16(data) != kMsaId) return std::nullopt;
    MsaHeader h;
    h.sectorsPerTrack = be16(data + 2);
    h.sides = be16(data + 4) + 1u;  // stored as sides less one
    h.firstTrack = be16(data + 6);
    h.lastTrack = be16(data + 8);
    const bool floppy = h.sectorsPerTrack >= 1 && h.sectorsPerTrack <= kMostSectorsPerTrack && h.sides <= 2 &&
                        h.firstTrack <= h.lastTrack && h.lastTrack < kMostTracks;
    if (!floppy) return std::nullopt;
    return h;
}

std::string trackName(uint32_t track, uint32_t side) {
    return "MSA track " + std::to_string(track) + " side " + std::to_string(side);
}

UnwrappedSectors damaged(std::string reason) {
    UnwrappedSectors result;
    result.verdict = ContainerVerdict::damaged;
    result.reason = std::move(reason);
    return result;
}

// E5h starts a run: the byte, then how many of it as a big-endian word. Every other byte
// stands for itself, so an E5h of the disk's own is always written as a run. nullptr when
// the runs fill the track exactly, otherwise what is wrong with them.
const char* unpackRuns(const uint8_t* in, size_t length, uint8_t* out, size_t trackBytes) {
    size_t written = 0;
    for (size_t at = 0; at < length;) {
        if (in[at] != kRunMark) {
            if (written == trackBytes) return "unpacks to more than a track";
            out[written++] = in[at++];
            continue;
        }
        if (length - at < 4) return "ends inside a run";
        const size_t count = be16(in + at + 2);
        if (count > trackBytes - written) return "unpacks to more than a track";
        std::memset(out + written, in[at + 1], count);
        written += count;
        at += 4;
    }
    return written == trackBytes ? nullptr : "unpacks to less than a track";
}

}  // namespace

bool looksLikeMsaImage(const uint8_t* start, size_t length) { return headerOf(start, length).has_value(); }

UnwrappedSectors unwrapMsaImage(const uint8_t* data, size_t size) {
    const auto header = headerOf(data, size);
    if (!header) return {};
    // Without track 0 there is no boot sector nor FAT: a part of a disk split over several
    // images, which nothing could list on its own.
    if (header->firstTrack != 0)
        return damaged("MSA image begins at track " + std::to_string(header->firstTrack) +
                       ", without the disk's first tracks");
    const size_t trackBytes = header->trackBytes();
    UnwrappedSectors result;
    result.sectors.resize((header->lastTrack + 1) * header->sides * trackBytes);
    size_t at = kHeaderBytes;
    for (uint32_t track = 0; track <= header->lastTrack; ++track) {
        for (uint32_t side = 0; side < header->sides; ++side) {
            if (size - at < 2 || be16(data + at) > size - at - 2)
                return damaged(trackName(track, side) + " runs past the end of the file");
            const size_t length = be16(data + at);
            at += 2;
            uint8_t* out = &result.sectors[(size_t{track} * header->sides + side) * trackBytes];
            if (length == trackBytes) {
                std::memcpy(out, data + at, length);
            } else if (const char* fault = unpackRuns(data + at, length, out, trackBytes)) {
                return damaged(trackName(track, side) + " " + fault);
            }
            at += length;
        }
    }
    result.verdict = ContainerVerdict::unwrapped;
    return result;
}
