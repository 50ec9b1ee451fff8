// SPDX-License-Identifier: MIT
#include "platform/file_systems/commodore_disk.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_systems/block_reader.h"
#include "platform/file_systems/petscii.h"

namespace {

constexpr size_t kSectorBytes = 256;
constexpr size_t kEntryBytes = 32;
constexpr size_t kNameBytes = 16;
constexpr uint64_t kBlockDataBytes = 254;  // a sector less the link to the next

enum class Drive { c1541, c1571, c1581 };

struct Geometry {
    uint64_t sectors;
    int tracks;
    Drive drive;
};

// 40 and 42 tracks are the 1541's extended formats.
constexpr std::array<Geometry, 5> kGeometries{{
    {683, 35, Drive::c1541},
    {768, 40, Drive::c1541},
    {802, 42, Drive::c1541},
    {1366, 70, Drive::c1571},
    {3200, 80, Drive::c1581},
}};

// An image holds every sector in track order, and may add one error byte for each.
std::optional<Geometry> geometryOfSize(uint64_t bytes) {
    for (const Geometry& g : kGeometries)
        if (bytes == g.sectors * kSectorBytes || bytes == g.sectors * (kSectorBytes + 1)) return g;
    return std::nullopt;
}

// Where the drive keeps its header: sector 0 of the directory track, with the first
// directory sector's link at its start and the DOS version byte after it.
struct Layout {
    int directoryTrack;
    uint8_t dosVersion;
    size_t diskNameAt;
};

Layout layoutOf(Drive drive) { return drive == Drive::c1581 ? Layout{40, 'D', 0x04} : Layout{18, 'A', 0x90}; }

class Sectors {
public:
    Sectors(ByteSource& disk, const Geometry& geometry) : blocks_(disk, kSectorBytes), geometry_(geometry) {}
    uint64_t count() const { return geometry_.sectors; }
    // Its place from the start of the image; none for a sector the disk does not have.
    std::optional<uint64_t> indexOf(int track, int sector) const {
        if (track < 1 || track > geometry_.tracks || sector < 0 || sector >= sectorsOn(track)) return std::nullopt;
        uint64_t index = 0;
        for (int t = 1; t < track; ++t) index += sectorsOn(t);
        return index + sector;
    }
    bool read(uint64_t index, std::vector<uint8_t>& out) { return blocks_.read(index, out); }
    bool read(int track, int sector, std::vector<uint8_t>& out) {
        const std::optional<uint64_t> index = indexOf(track, sector);
        return index && read(*index, out);
    }

private:
    // The 1541's four speed zones, on each side of a 1571; a 1581 has 40 on every track.
    int sectorsOn(int track) const {
        if (geometry_.drive == Drive::c1581) return 40;
        const int onSide = geometry_.drive == Drive::c1571 && track > 35 ? track - 35 : track;
        if (onSide <= 17) return 21;
        if (onSide <= 24) return 19;
        if (onSide <= 30) return 18;
        return 17;
    }

    BlockReader blocks_;
    Geometry geometry_;
};

// The sum of count free counts, one every stride bytes from first, of the tracks from
// firstTrack on but the directory's.
uint64_t freeCounts(const std::vector<uint8_t>& bam, size_t first, size_t stride, int firstTrack, int count,
                    int directoryTrack) {
    uint64_t sum = 0;
    for (int i = 0; i < count; ++i)
        if (firstTrack + i != directoryTrack && first + i * stride < bam.size()) sum += bam[first + i * stride];
    return sum;
}

// A 1541 keeps a track's free count in each four bytes from 4 of its header, a 1571 those
// of the second side (whose directory track is 53) from 0xDD; a 1581 keeps them in 40/1 and
// 40/2, in each six bytes from 0x10. Only tracks 1-35 count on a 1541, as its DOS counts them.
uint64_t freeBlocks(Sectors& sectors, Drive drive, const std::vector<uint8_t>& header) {
    if (drive != Drive::c1581) {
        const uint64_t first = freeCounts(header, 4, 4, 1, 35, 18);
        return drive == Drive::c1571 ? first + freeCounts(header, 0xDD, 1, 36, 35, 53) : first;
    }
    uint64_t sum = 0;
    std::vector<uint8_t> bam;
    for (int half = 0; half < 2; ++half)
        if (sectors.read(40, 1 + half, bam)) sum += freeCounts(bam, 0x10, 6, 1 + 40 * half, 40, 40);
    return sum;
}

const char* const kTypeNames[] = {"DEL", "SEQ", "PRG", "USR", "REL"};

// A closed file of a type DOS knows. A scratched entry, a file left open when its writing
// stopped (a "splat" file) and a type past REL are not listed.
std::optional<ForeignEntry> entryOf(const uint8_t* entry) {
    const uint8_t type = entry[2];
    constexpr uint8_t kClosed = 0x80;
    if ((type & kClosed) == 0 || (type & 0x07) > 4) return std::nullopt;
    ForeignEntry file;
    file.name = petsciiName(entry + 5, kNameBytes) + "." + kTypeNames[type & 0x07];
    file.size = le16(entry + 0x1E) * kBlockDataBytes;
    return file;
}

std::string sectorName(int track, int sector) { return std::to_string(track) + "/" + std::to_string(sector); }

// Follows the directory from its first sector to the one that links to track 0; the reason
// it cannot be followed, empty when it can.
std::string readDirectory(Sectors& sectors, int directoryTrack, int track, int sector,
                          std::vector<ForeignEntry>& files) {
    std::vector<bool> visited(sectors.count());
    std::vector<uint8_t> data;
    while (track != 0) {
        const std::optional<uint64_t> index = sectors.indexOf(track, sector);
        if (!index) return "directory sector " + sectorName(track, sector) + " is outside the disk";
        if (visited[*index]) return "directory track " + std::to_string(directoryTrack) + " chain loops";
        visited[*index] = true;
        if (!sectors.read(*index, data)) return "directory sector " + sectorName(track, sector) + " cannot be read";
        for (size_t at = 0; at < kSectorBytes; at += kEntryBytes)
            if (std::optional<ForeignEntry> file = entryOf(&data[at])) files.push_back(std::move(*file));
        track = data[0];
        sector = data[1];
    }
    return {};
}

}  // namespace

ForeignReading readCommodoreDisk(ByteSource& disk) {
    const std::optional<Geometry> geometry = geometryOfSize(disk.size());
    if (!geometry) return {};
    const Layout layout = layoutOf(geometry->drive);
    Sectors sectors(disk, *geometry);
    std::vector<uint8_t> header;
    // A disk of the size whose header is none of this drive's is some other disk.
    if (!sectors.read(layout.directoryTrack, 0, header)) return {};
    if (header[0] != layout.directoryTrack || header[2] != layout.dosVersion) return {};
    ForeignReading reading;
    const std::string reason = readDirectory(sectors, layout.directoryTrack, header[0], header[1], reading.disk.root);
    if (!reason.empty()) return damagedDisk(reason);
    reading.verdict = ForeignVerdict::read;
    reading.disk.system = DiskSystem::c64;
    reading.disk.volumeName = petsciiName(&header[layout.diskNameAt], kNameBytes);
    reading.disk.freeBytes = freeBlocks(sectors, geometry->drive, header) * kBlockDataBytes;
    return reading;
}
