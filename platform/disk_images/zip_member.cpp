// SPDX-License-Identifier: MIT
#include "platform/disk_images/zip_member.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/disk_images/byte_source.h"

namespace {

// Finds a zip's deflated members and inflates them piece by piece. ZipDirectory::of locates the
// end record, walks the central directory it points to, works out from each local header where the
// data begins and keeps the entries sorted by that place, for deflatedAt to search.
// ZipMember::open takes one entry; readOn then appends inflated bytes to the caller's vector, with
// refill supplying the compressed input. The same vector has to be passed from call to call,
// because checkEnd measures and checksums it whole.
constexpr size_t kEndRecord = 22, kDirectoryHeader = 46, kLocalHeader = 30;
constexpr uint64_t kLargestComment = 65535;
// A directory of 65535 members with names of a few dozen bytes: far past any box of floppies.
constexpr uint64_t kLargestDirectory = uint64_t{16} << 20;
constexpr uint16_t kDeflated = 8, kEncrypted = 1;
constexpr uint32_t kZip64Mark = 0xFFFFFFFF;
// Compressed data is read a little at a time: a floppy's first sectors inflate from a few
// hundred bytes of it.
constexpr size_t kInput = 4 << 10;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) { return u16(p) | uint32_t{u16(p + 2)} << 16; }

struct Directory {
    uint64_t at = 0, size = 0;
    size_t entries = 0;
};

// From the end record, found in the file's last 64 KB; nothing for a zip64 archive.
std::optional<Directory> directoryOf(FileSource& file) {
    const uint64_t size = file.size();
    if (size < kEndRecord) return std::nullopt;
    const uint64_t tailLength = std::min(size, kLargestComment + kEndRecord);
    std::vector<uint8_t> tail(static_cast<size_t>(tailLength));
    if (!file.read(size - tailLength, tail.size(), tail.data())) return std::nullopt;
    // Searches backwards from the last place a whole record fits, so the match nearest the file's
    // end wins. The loop has no condition because at is unsigned and would wrap below 0; the test
    // at the bottom ends it.
    for (size_t at = tail.size() - kEndRecord;; --at) {
        if (std::memcmp(&tail[at], "PK\x05\x06", 4) == 0) {
            const Directory found{u32(&tail[at + 16]), u32(&tail[at + 12]), u16(&tail[at + 10])};
            // All ones in the count or the offset is how zip64 says the real value is elsewhere.
            // found.at is compared with size before it is subtracted, so the difference cannot
            // wrap.
            if (found.entries == 0xFFFF || found.at == kZip64Mark || found.size > kLargestDirectory ||
                found.at > size || found.size > size - found.at)
                return std::nullopt;
            return found;
        }
        if (at == 0) return std::nullopt;
    }
}

// Where the data of the member whose local header is at that place begins.
std::optional<uint64_t> dataOf(FileSource& file, uint64_t localHeader) {
    uint8_t header[kLocalHeader];
    if (!file.read(localHeader, sizeof header, header) || std::memcmp(header, "PK\x03\x04", 4) != 0)
        return std::nullopt;
    // The name and extra lengths come from the local header itself, as its extra field may differ
    // from the central directory's. A header at 0 with a name of 8 bytes and an extra field of 28
    // puts the data at 30 + 8 + 28 = 66.
    return localHeader + kLocalHeader + u16(header + 26) + u16(header + 28);
}

std::string sizeReason(uint64_t read, uint64_t expected) {
    return "ZIP uncompressed data is wrong size (read " + std::to_string(read) + ", expected " +
           std::to_string(expected) + ")";
}

}  // namespace

ZipDirectory ZipDirectory::of(int fd) {
    ZipDirectory directory;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return directory;
    FileSource file(fd, static_cast<uint64_t>(info.st_size));
    const std::optional<Directory> found = directoryOf(file);
    if (!found) return directory;
    std::vector<uint8_t> records(static_cast<size_t>(found->size));
    if (!file.read(found->at, records.size(), records.data())) return directory;
    // A record is read only when its 46 fixed bytes fit. Lengths that carry at past the end stop
    // the walk, and the entries found before that are kept.
    for (size_t at = 0, entry = 0; entry < found->entries && at + kDirectoryHeader <= records.size(); ++entry) {
        const uint8_t* r = &records[at];
        if (std::memcmp(r, "PK\x01\x02", 4) != 0) break;
        // Moved on before the tests below, so that continue goes to the next record.
        at += kDirectoryHeader + u16(r + 28) + u16(r + 30) + u16(r + 32);
        const uint32_t compressed = u32(r + 20), size = u32(r + 24), local = u32(r + 42);
        if (u16(r + 10) != kDeflated || (u16(r + 8) & kEncrypted) != 0 || compressed == kZip64Mark ||
            size == kZip64Mark || local == kZip64Mark)
            continue;
        if (const std::optional<uint64_t> data = dataOf(file, local))
            directory.entries_.push_back(ZipEntry{*data, compressed, size, u32(r + 16)});
    }
    // deflatedAt's binary search and its look at the next entry for a duplicate both need this
    // order.
    std::sort(directory.entries_.begin(), directory.entries_.end(),
              [](const ZipEntry& a, const ZipEntry& b) { return a.dataAt < b.dataAt; });
    return directory;
}

const ZipEntry* ZipDirectory::deflatedAt(uint64_t dataAt, uint64_t size) const {
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), dataAt,
                                        [](const ZipEntry& e, uint64_t at) { return e.dataAt < at; });
    if (found == entries_.end() || found->dataAt != dataAt || found->size != size) return nullptr;
    // Two members of the same data (a crafted file) leave it to libarchive.
    if (found + 1 != entries_.end() && (found + 1)->dataAt == dataAt) return nullptr;
    return &*found;
}

std::unique_ptr<ZipMember> ZipMember::open(int fd, const ZipEntry& entry) {
    // A descriptor of its own lets the caller close fd while the member is still in use.
    UniqueFd own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!own.valid()) return nullptr;
    std::unique_ptr<ZipMember> member(new ZipMember(std::move(own), entry));
    // Negative window bits select raw deflate, since zip data has no zlib header or trailer.
    if (::inflateInit2(&member->stream_, -MAX_WBITS) != Z_OK) return nullptr;
    return member;
}

ZipMember::ZipMember(UniqueFd fd, const ZipEntry& entry) : fd_(std::move(fd)), entry_(entry), input_(kInput) {}

ZipMember::~ZipMember() { ::inflateEnd(&stream_); }

bool ZipMember::refill(std::string& failure) {
    // Never reads past this member's data. For 5000 compressed bytes the reads are at most 4096
    // and then 904; a further call wants 0, gets 0 and is reported as truncated.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(input_.size(), entry_.compressedSize - read_));
    ssize_t got = 0;
    // pread takes its own position, so the file offset shared with the duplicated descriptor is
    // neither used nor moved.
    do got = ::pread(fd_.get(), input_.data(), want, static_cast<off_t>(entry_.dataAt + read_));
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
        failure = "Truncated ZIP file data";
        dataBroken_ = true;
        return false;
    }
    read_ += static_cast<uint64_t>(got);
    stream_.next_in = input_.data();
    stream_.avail_in = static_cast<uInt>(got);
    return true;
}

// The whole member inflated: as large as the directory says, and of its CRC.
bool ZipMember::checkEnd(const std::vector<uint8_t>& bytes, std::string& failure) const {
    if (bytes.size() != entry_.size) {
        failure = sizeReason(bytes.size(), entry_.size);
        return false;
    }
    const uint32_t crc = static_cast<uint32_t>(::crc32_z(0, bytes.data(), bytes.size()));
    if (crc == entry_.crc) return true;
    char reason[64];
    std::snprintf(reason, sizeof reason, "ZIP bad CRC: 0x%lx should be 0x%lx", static_cast<unsigned long>(crc),
                  static_cast<unsigned long>(entry_.crc));
    failure = reason;
    return false;
}

bool ZipMember::readOn(size_t upTo, std::vector<uint8_t>& bytes, std::string& failure) {
    // Never past the size the directory gives, and a byte more to tell a member that is longer.
    upTo = static_cast<size_t>(std::min<uint64_t>(upTo, entry_.size + 1));
    while (!ended_ && bytes.size() < upTo) {
        if (stream_.avail_in == 0 && !refill(failure)) return false;
        const size_t before = bytes.size();
        // Grows by at most 64 KB a round, so memory follows what is really inflated. From empty,
        // an upTo of 100000 offers 65536 bytes and then, if those were filled, 34464. The resize
        // after inflate drops the part it left unwritten.
        bytes.resize(std::min(upTo, before + (size_t{64} << 10)));
        stream_.next_out = bytes.data() + before;
        stream_.avail_out = static_cast<uInt>(bytes.size() - before);
        const int status = ::inflate(&stream_, Z_NO_FLUSH);
        bytes.resize(bytes.size() - stream_.avail_out);
        if (status == Z_STREAM_END) {
            ended_ = true;
            return checkEnd(bytes, failure);
        }
        // Z_BUF_ERROR only means that no progress was possible with the buffers given, so the loop
        // goes round for more input or room.
        if (status != Z_OK && status != Z_BUF_ERROR) {
            failure = "ZIP decompression failed (" + std::to_string(status) + ")";
            dataBroken_ = true;
            return false;
        }
    }
    if (bytes.size() > entry_.size) {
        failure = sizeReason(bytes.size(), entry_.size);
        return false;
    }
    // Size and CRC are compared in full only once the stream's end is seen, so a partial read
    // succeeds with its checksum still untested.
    return true;
}
