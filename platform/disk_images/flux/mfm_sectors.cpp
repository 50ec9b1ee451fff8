// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/mfm_sectors.h"

#include <array>
#include <cstddef>

namespace {

// A1 with the clock bit between its third and fourth zero left out: no data byte makes it.
constexpr uint16_t kSyncPattern = 0x4489;
constexpr uint8_t kIdMark = 0xFE, kDataMark = 0xFB, kDeletedDataMark = 0xF8;
constexpr size_t kCellsPerByte = 16;
// From the end of an ID field its data mark follows after the second gap (22 bytes) and the
// sync (12 bytes); a little more is allowed for drives that wrote gaps longer.
constexpr size_t kLongestIdToData = 64 * kCellsPerByte;

constexpr std::array<uint16_t, 256> crcTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t crc = static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
        table[byte] = crc;
    }
    return table;
}
constexpr std::array<uint16_t, 256> kCrcTable = crcTable();

uint16_t crcAdd(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ byte) & 0xff]);
}

// The CRC of the three sync bytes every field starts with.
uint16_t crcAfterSync() {
    uint16_t crc = 0xffff;
    for (int i = 0; i < 3; ++i) crc = crcAdd(crc, 0xa1);
    return crc;
}

class CellReader {
public:
    explicit CellReader(const std::vector<uint8_t>& cells) : cells_(cells) {}
    bool has(size_t at, size_t bytes) const {
        return at <= cells_.size() && bytes * kCellsPerByte <= cells_.size() - at;
    }
    // The data bits are every second cell, after each clock cell.
    uint8_t byteAt(size_t at) const {
        uint8_t byte = 0;
        for (size_t bit = 0; bit < 8; ++bit) byte = static_cast<uint8_t>(byte << 1 | cells_[at + 2 * bit + 1]);
        return byte;
    }
    // Reads bytes from at into out; the CRC over the sync, those bytes and the two CRC bytes
    // after them is zero when the field is whole.
    bool readField(size_t at, uint8_t mark, size_t length, std::vector<uint8_t>& out) const {
        if (!has(at, length + 2)) return false;
        out.resize(length);
        uint16_t crc = crcAdd(crcAfterSync(), mark);
        for (size_t i = 0; i < length + 2; ++i, at += kCellsPerByte) {
            const uint8_t byte = byteAt(at);
            if (i < length) out[i] = byte;
            crc = crcAdd(crc, byte);
        }
        return crc == 0;
    }

private:
    const std::vector<uint8_t>& cells_;
};

}  // namespace

std::vector<FoundSector> findMfmSectors(const std::vector<uint8_t>& cells) {
    std::vector<FoundSector> found;
    const CellReader reader(cells);
    bool awaitingData = false;  // the last sector found has had no data field yet
    size_t idEnd = 0;
    uint16_t window = 0;
    std::vector<uint8_t> field;
    for (size_t i = 0; i < cells.size(); ++i) {
        window = static_cast<uint16_t>(window << 1 | cells[i]);
        if (window != kSyncPattern) continue;
        const size_t next = i + 1;  // the cell after the sync byte
        if (!reader.has(next, 1)) break;
        const uint8_t mark = reader.byteAt(next);
        if (mark == 0xa1) continue;  // another sync byte; the mark follows the last one
        if (mark == kIdMark) {
            if (!reader.readField(next + kCellsPerByte, mark, 4, field)) continue;
            const SectorId id{field[0], field[1], field[2], field[3]};
            found.push_back(FoundSector{id, false, {}});
            awaitingData = id.sizeCode <= kLargestSizeCode;
            idEnd = next + 7 * kCellsPerByte;
            i = idEnd - 1;
            window = 0;
        } else if ((mark == kDataMark || mark == kDeletedDataMark) && awaitingData &&
                   next - idEnd <= kLongestIdToData) {
            awaitingData = false;
            FoundSector& sector = found.back();
            const size_t length = size_t{128} << sector.id.sizeCode;
            if (!reader.readField(next + kCellsPerByte, mark, length, sector.data)) {
                sector.data.clear();
                continue;
            }
            sector.dataGood = true;
            i = next + (length + 3) * kCellsPerByte - 1;
            window = 0;
        }
    }
    return found;
}
