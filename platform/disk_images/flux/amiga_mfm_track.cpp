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
    explicit CellReader(const std::vector<uint8_t>& cells) : cells_(cells) {}
    // The data cells of a half long word, in the places they have in it as read from the disk
    // (its clock bits, the odd places, zero).
    uint32_t half(size_t at) const {
        uint32_t bits = 0;
        for (size_t cell = 1; cell < kHalfCells; cell += 2) bits = bits << 2 | cells_[at + cell];
        return bits;
    }
    // A long word whose odd bits are at at, and its even bits apart cells later.
    uint32_t longWord(size_t at, size_t apart) const { return half(at) << 1 | half(at + apart); }
    uint16_t pattern(size_t at) const {
        uint16_t bits = 0;
        for (size_t cell = 0; cell < kSyncCells; ++cell) bits = static_cast<uint16_t>(bits << 1 | cells_[at + cell]);
        return bits;
    }
    // The header's checksum covers the header and the label, the ten halves from at.
    bool headerGood(size_t at) const {
        uint32_t sum = 0;
        for (size_t i = 0; i < 2 + 2 * kLabelLongs; ++i) sum ^= half(at + i * kHalfCells);
        return sum == longWord(at + kHeaderSumAt, kHalfCells);
    }
    // Decodes the data into out while summing its halves.
    bool readData(size_t at, std::vector<uint8_t>& out) const {
        out.resize(kAmigaSectorBytes);
        uint32_t sum = 0;
        for (size_t i = 0; i < kDataLongs; ++i) {
            const uint32_t odd = half(at + kDataAt + i * kHalfCells);
            const uint32_t even = half(at + kDataAt + kEvenDataApart + i * kHalfCells);
            sum ^= odd ^ even;
            const uint32_t word = odd << 1 | even;
            for (size_t byte = 0; byte < 4; ++byte) out[4 * i + byte] = static_cast<uint8_t>(word >> (24 - 8 * byte));
        }
        return sum == longWord(at + kDataSumAt, kHalfCells);
    }

private:
    const std::vector<uint8_t>& cells_;
};

}  // namespace

std::vector<AmigaSector> findAmigaSectors(const std::vector<uint8_t>& cells) {
    std::vector<AmigaSector> found;
    const CellReader reader(cells);
    // A spoilt sector is looked past, not skipped, so a stream of little but such headers
    // could have its cells decoded many times over: in all, no more than twice the stream.
    size_t decodable = 2 * cells.size();
    uint16_t window = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        window = static_cast<uint16_t>(window << 1 | cells[i]);
        if (window != kSyncPattern) continue;
        const size_t next = i + 1;  // the cell after the sync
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
        if (!dataGood) continue;
        i = next + kAfterSyncCells - 1;
        window = 0;
    }
    return found;
}
