// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/mfm_sectors.h"

#include <array>
#include <cstddef>

#include "platform/disk_images/flux/mfm_bits.h"

namespace {

// A1 with the clock bit between its third and fourth zero left out: no data byte makes it.
constexpr uint16_t kSyncPattern = 0x4489;
constexpr uint8_t kIdMark = 0xFE, kDataMark = 0xFB, kDeletedDataMark = 0xF8;
constexpr size_t kCellsPerByte = 16;
// From the end of an ID field its data mark follows after the second gap (22 bytes) and the
// sync (12 bytes); a little more is allowed for drives that wrote gaps longer.
constexpr size_t kLongestIdToData = 64 * kCellsPerByte;

// CRC-16-CCITT eight bytes at a time: table k gives a byte's share of the CRC with k zero
// bytes after it.
constexpr size_t kSlices = 8;
using CrcTables = std::array<std::array<uint16_t, 256>, kSlices>;

constexpr CrcTables crcTables() {
    CrcTables tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t crc = static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
        tables[0][byte] = crc;
    }
    for (size_t k = 1; k < kSlices; ++k)
        for (unsigned byte = 0; byte < 256; ++byte)
            tables[k][byte] = static_cast<uint16_t>(tables[k - 1][byte] << 8 ^ tables[0][tables[k - 1][byte] >> 8]);
    return tables;
}
constexpr CrcTables kCrc = crcTables();

uint16_t crcAdd(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>((crc << 8) ^ kCrc[0][((crc >> 8) ^ byte) & 0xff]);
}

uint16_t crcAdd(uint16_t crc, const uint8_t* bytes, size_t length) {
    size_t i = 0;
    for (; i + kSlices <= length; i += kSlices) {
        const uint8_t* b = bytes + i;
        crc = static_cast<uint16_t>(kCrc[7][(crc >> 8) ^ b[0]] ^ kCrc[6][(crc & 0xff) ^ b[1]] ^ kCrc[5][b[2]] ^
                                    kCrc[4][b[3]] ^ kCrc[3][b[4]] ^ kCrc[2][b[5]] ^ kCrc[1][b[6]] ^ kCrc[0][b[7]]);
    }
    for (; i < length; ++i) crc = crcAdd(crc, bytes[i]);
    return crc;
}

// The CRC of the three sync bytes every field starts with.
constexpr uint16_t kCrcAfterSync = [] {
    uint16_t crc = 0xffff;
    for (int i = 0; i < 3; ++i) crc = static_cast<uint16_t>((crc << 8) ^ kCrc[0][((crc >> 8) ^ 0xa1) & 0xff]);
    return crc;
}();

class FieldReader {
public:
    explicit FieldReader(const CellStream& cells) : cells_(cells) {}
    bool has(size_t at, size_t bytes) const {
        return at <= cells_.size() && bytes * kCellsPerByte <= cells_.size() - at;
    }
    // The data bits are every second cell, after each clock cell.
    uint8_t byteAt(size_t at) const { return static_cast<uint8_t>(mfmDataBits(cells_.window(at)) >> 24); }
    // Reads bytes from at into out; the CRC over the sync, those bytes and the two CRC bytes
    // after them is zero when the field is whole.
    bool readField(size_t at, uint8_t mark, size_t length, std::vector<uint8_t>& out) const {
        if (!has(at, length + 2)) return false;
        out.resize(length + 2);
        decodeMfmBytes(cells_, at, out.data(), length + 2);
        const bool whole = crcAdd(crcAdd(kCrcAfterSync, mark), out.data(), out.size()) == 0;
        out.resize(length);
        return whole;
    }

private:
    const CellStream& cells_;
};

}  // namespace

std::vector<FoundSector> findMfmSectors(const CellStream& cells) {
    std::vector<FoundSector> found;
    const FieldReader reader(cells);
    bool awaitingData = false;  // the last sector found has had no data field yet
    size_t idEnd = 0;
    std::vector<uint8_t> field;
    for (size_t from = 0;;) {
        const size_t sync = findPattern<kSyncPattern>(cells, from);
        if (sync == cells.size()) break;
        const size_t next = sync + 16;  // the cell after the sync byte
        from = sync + 1;
        if (!reader.has(next, 1)) break;
        const uint8_t mark = reader.byteAt(next);
        if (mark == 0xa1) continue;  // another sync byte; the mark follows the last one
        if (mark == kIdMark) {
            if (!reader.readField(next + kCellsPerByte, mark, 4, field)) continue;
            const SectorId id{field[0], field[1], field[2], field[3]};
            found.push_back(FoundSector{id, false, {}});
            awaitingData = id.sizeCode <= kLargestSizeCode;
            idEnd = next + 7 * kCellsPerByte;
            from = idEnd;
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
            from = next + (length + 3) * kCellsPerByte;
        }
    }
    return found;
}

std::vector<FoundSector> findMfmSectors(const std::vector<uint8_t>& cells) {
    return findMfmSectors(CellStream::packed(cells));
}
