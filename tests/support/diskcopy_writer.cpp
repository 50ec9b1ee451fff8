// SPDX-License-Identifier: MIT
#include "tests/support/diskcopy_writer.h"

#include <cstdint>
#include <stdexcept>

namespace diskcopy_writer {

namespace {

// An odd last byte is left out. The words 0001 0001 give 0x80000000 after the first turn and
// 0xC0000000 after the second; zero words alone leave the sum at 0.
uint32_t checksum(const std::string& bytes, size_t from) {
    uint32_t sum = 0;
    for (size_t i = from; i + 1 < bytes.size(); i += 2) {
        const uint32_t word =
            static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 8 | static_cast<uint8_t>(bytes[i + 1]);
        sum += word;
        sum = (sum >> 1) | (sum << 31);
    }
    return sum;
}

// Appends the high byte first, so the order of the calls is the order of the header's fields.
void putBig32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}

// GCR 400K and 800K, MFM 720K and 1440K, with the format byte of a Macintosh disk.
std::string diskFormat(size_t bytes) {
    switch (bytes) {
        case 409600: return std::string("\x00\x12", 2);
        case 819200: return std::string("\x01\x22", 2);
        case 737280: return std::string("\x02\x22", 2);
        case 1474560: return std::string("\x03\x22", 2);
    }
    // The header has to name a format, so any other size is refused.
    throw std::invalid_argument("no DiskCopy format for this size");
}

}  // namespace

std::string wrapInDiskCopy(const std::string& sectors, const std::string& name, bool withTags) {
    // The length byte and the name share a 64-byte field, which leaves 63 for the name.
    if (name.size() > 63) throw std::invalid_argument("DiskCopy name");
    const std::string tags(withTags ? sectors.size() / 512 * 12 : 0, '\0');
    std::string out(1, static_cast<char>(name.size()));
    out += name;
    // Zero padding puts the sizes at 0x40 and 0x44, and the data checksum at 0x48.
    out.resize(64, '\0');
    putBig32(out, static_cast<uint32_t>(sectors.size()));
    putBig32(out, static_cast<uint32_t>(tags.size()));
    putBig32(out, checksum(sectors, 0));
    // DiskCopy leaves the first sector's tags out of their checksum.
    putBig32(out, tags.size() > 12 ? checksum(tags, 12) : 0);
    out += diskFormat(sectors.size());
    // The explicit length keeps the zero byte, which would otherwise end the string; these two
    // bytes complete the 84.
    out += std::string("\x01\x00", 2);
    return out + sectors + tags;
}

}  // namespace diskcopy_writer
