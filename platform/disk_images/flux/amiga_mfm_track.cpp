// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/amiga_mfm_track.h"

namespace {

constexpr uint16_t kSyncPattern = 0x4489;
constexpr uint8_t kAmigaFormat = 0xff;
constexpr size_t kSyncCells = 16;
// A long word's odd or even half: sixteen data bits, each after its clock cell.
constexpr size_t kHalfCells = 32;
constexpr size_t kLabelLongs = 4, kDataLongs = kAmigaSectorBytes / 4;
// Where each part lies, in cells from the end of the last sync.
constexpr size_t kLabelAt = 2 * kHalfCells;
constexpr size_t kHeaderSumAt = kLabelAt + 2 * kLabelLongs * kHalfCells;
constexpr size_t kDataSumAt = kHeaderSumAt + 2 * kHalfCells;
constexpr size_t kDataAt = kDataSumAt + 2 * kHalfCells;
constexpr size_t kEvenDataApart = kDataLongs * kHalfCells;
constexpr size_t kDataCells = 2 * kEvenDataApart;
constexpr size_t kAfterSyncCells = kDataAt + kDataCells;
static_assert(kAfterSyncCells + 2 * kSyncCells == kAmigaSectorCells);

class CellReader {
public:
    explicit CellReader(const CellStream& cells) : cells_(cells) {}
    // The data cells of a half long word, in the places they have in it as read from the disk
    // (its clock bits, the odd places, zero).
    uint32_t half(size_t at) const { return cells_.cells32(at) & 0x55555555; }
    // A long word whose odd bits are at at, and its even bits apart cells later.
    uint32_t longWord(size_t at, size_t apart) const { return half(at) << 1 | half(at + apart); }
    uint16_t pattern(size_t at) const { return cells_.cells16(at); }
    // The header's checksum covers the header and the label, the ten halves from at.
    bool headerGood(size_t at) const {
        uint32_t sum = 0;
        for (size_t i = 0; i < 2 + 2 * kLabelLongs; ++i) sum ^= half(at + i * kHalfCells);
        return sum == longWord(at + kHeaderSumAt, kHalfCells);
    }
    // Decodes the data into out while summing its halves, two long words at a time.
    bool readData(size_t at, std::vector<uint8_t>& out) const {
        out.resize(kAmigaSectorBytes);
        uint64_t sum = 0;
        for (size_t i = 0; i < kDataLongs; i += 2) {
            const uint64_t odd = cells_.window(at + kDataAt + i * kHalfCells) & 0x5555555555555555;
            const uint64_t even = cells_.window(at + kDataAt + kEvenDataApart + i * kHalfCells) & 0x5555555555555555;
            sum ^= odd ^ even;
            const uint64_t words = odd << 1 | even;
            for (size_t byte = 0; byte < 8; ++byte) out[4 * i + byte] = static_cast<uint8_t>(words >> (56 - 8 * byte));
        }
        return static_cast<uint32_t>(sum >> 32 ^ sum) == longWord(at + kDataSumAt, kHalfCells);
    }

private:
    const CellStream& cells_;
};

}  // namespace

std::vector<AmigaSector> findAmigaSectors(const CellStream& cells) {
    std::vector<AmigaSector> found;
    const CellReader reader(cells);
    // A spoilt sector is looked past, not skipped, so a stream of little but such headers
    // could have its cells decoded many times over: in all, no more than twice the stream.
    size_t decodable = 2 * cells.size();
    for (size_t from = 0;;) {
        const size_t sync = findPattern<kSyncPattern>(cells, from);
        if (sync == cells.size()) break;
        const size_t next = sync + kSyncCells;  // the cell after the sync
        from = sync + 1;
        if (cells.size() - next < kAfterSyncCells) break;
        if (reader.pattern(next) == kSyncPattern) continue;  // the header follows the last sync
        const uint32_t info = reader.longWord(next, kHalfCells);
        if (info >> 24 != kAmigaFormat || !reader.headerGood(next)) continue;
        if (decodable < kDataCells) break;
        decodable -= kDataCells;
        AmigaSector sector{static_cast<uint8_t>(info >> 16), static_cast<uint8_t>(info >> 8), false, {}};
        const bool dataGood = reader.readData(next, sector.data);
        sector.dataGood = dataGood;
        if (!dataGood) sector.data.clear();
        found.push_back(std::move(sector));
        // A sector whose data is spoilt may have been cut short by the next one's write.
        if (dataGood) from = next + kAfterSyncCells;
    }
    return found;
}

std::vector<AmigaSector> findAmigaSectors(const std::vector<uint8_t>& cells) {
    return findAmigaSectors(CellStream::packed(cells));
}
