// SPDX-License-Identifier: MIT
#include "tests/support/zip_writer.h"

#include <cstdint>

namespace zip_writer {

namespace {

// Builds a whole zip archive in memory as one string. Each member goes through the loop once,
// adding its header and bytes to the output and its entry to a separate directory string, which is
// appended after the last member. The fields common to both records come from one function, so
// they can't disagree.
constexpr uint16_t kUtf8Name = 0x0800;
constexpr uint16_t kMadeByDos = 20;  // host 0 (FAT), version 2.0
constexpr uint16_t kNeeded = 10;
constexpr uint16_t kDate1980 = 0x0021;

// Low byte first, as zip stores its numbers: 0x0800 becomes 00 08.
void put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        // 0 - (crc & 1) is all ones for a set low bit and zero otherwise, so the polynomial is
        // mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// What the local header and the central directory's entry share: from "version needed" to
// the name's length.
std::string commonFields(const ZipMember& member) {
    std::string out;
    put16(out, kNeeded);
    put16(out, member.utf8 ? kUtf8Name : 0);
    put16(out, 0);  // stored
    put16(out, 0);  // midnight
    put16(out, kDate1980);
    put32(out, crc32Of(member.bytes));
    // Compressed and uncompressed size, equal because the member is stored.
    put32(out, static_cast<uint32_t>(member.bytes.size()));
    put32(out, static_cast<uint32_t>(member.bytes.size()));
    put16(out, static_cast<uint32_t>(member.name.size()));
    return out;
}

}  // namespace

std::string zipArchive(const std::vector<ZipMember>& members) {
    std::string out, directory;
    for (const ZipMember& member : members) {
        // Taken before the header is appended, so it points at the signature. After a first member
        // named "a" with 3 bytes, the next offset is 30 + 1 + 3 = 34.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        out += "PK\x03\x04" + commonFields(member);
        put16(out, 0);  // no extra field
        out += member.name + member.bytes;
        directory += "PK\x01\x02";
        put16(directory, kMadeByDos);
        directory += commonFields(member);
        for (int field = 0; field < 4; ++field) put16(directory, 0);  // extra, comment, disk, internal
        put32(directory, 0);                                          // external attributes
        put32(directory, offset);
        directory += member.name;
    }
    const uint32_t directoryAt = static_cast<uint32_t>(out.size());
    out += directory + "PK\x05\x06";
    put32(out, 0);  // this disk and the directory's
    put16(out, static_cast<uint32_t>(members.size()));
    put16(out, static_cast<uint32_t>(members.size()));
    put32(out, static_cast<uint32_t>(directory.size()));
    put32(out, directoryAt);
    put16(out, 0);  // no comment
    return out;
}

}  // namespace zip_writer
