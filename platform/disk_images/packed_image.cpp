// SPDX-License-Identifier: MIT
#include "platform/disk_images/packed_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/disk_images/archive_stream.h"
#include "platform/disk_images/boot_sector.h"
#include "platform/disk_images/flux_signature.h"
#include "platform/disk_images/sector_image.h"
#include "platform/posix/unique_fd.h"

namespace {

constexpr size_t kChunk = 65536;

bool startsWith(const uint8_t* head, size_t length, std::string_view magic, size_t at = 0) {
    return length >= at + magic.size() && std::memcmp(head + at, magic.data(), magic.size()) == 0;
}

}  // namespace

Packing packingOf(const uint8_t* head, size_t length) {
    if (startsWith(head, length, "\x1f\x8b")) return Packing::gzip;
    static constexpr std::string_view kArchives[] = {
        "PK\x03\x04",
        "PK\x05\x06",
        "7z\xbc\xaf\x27\x1c",
        {"\xfd"
         "7zXZ\0",
         6},
        "BZh",
    };
    for (std::string_view magic : kArchives)
        if (startsWith(head, length, magic)) return Packing::archive;
    if (startsWith(head, length, "ustar", 257)) return Packing::archive;
    return Packing::none;
}

namespace {

// An ISO 9660 volume descriptor, 32 KB into the file.
bool isIso9660(int fd) {
    char magic[5];
    return ::pread(fd, magic, sizeof magic, 32769) == 5 && std::memcmp(magic, "CD001", 5) == 0;
}

// The unpacked size a gzip file gives in its last four bytes (modulo 4 GiB, and only of its
// last member): what the buffer is sized from. A file that lies only costs a regrowth.
uint64_t gzipLengthField(int fd) {
    struct stat info {};
    uint8_t tail[4];
    if (::fstat(fd, &info) != 0 || info.st_size < 18 || ::pread(fd, tail, 4, info.st_size - 4) != 4) return 0;
    return tail[0] | (uint32_t{tail[1]} << 8) | (uint32_t{tail[2]} << 16) | (uint32_t{tail[3]} << 24);
}

}  // namespace

// The first bytes a gzip file unpacks to, as many as head holds or fewer.
size_t gzipHead(int fd, uint8_t* head, size_t length) {
    z_stream z{};
    if (::inflateInit2(&z, 15 + 16) != Z_OK) return 0;
    uint8_t input[4096];
    z.next_out = head;
    z.avail_out = static_cast<uInt>(length);
    for (off_t offset = 0; z.avail_out > 0;) {
        const ssize_t n = ::pread(fd, input, sizeof input, offset);
        if (n <= 0) break;
        offset += n;
        z.next_in = input;
        z.avail_in = static_cast<uInt>(n);
        const int status = ::inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK) break;
    }
    const size_t produced = length - z.avail_out;
    ::inflateEnd(&z);
    return produced;
}

Packing packingOfFile(int fd, const uint8_t* head, size_t length) {
    const Packing packing = packingOf(head, length);
    if (packing == Packing::none && isIso9660(fd)) return Packing::archive;
    if (packing != Packing::gzip) return packing;
    uint8_t unpacked[512];
    const size_t n = gzipHead(fd, unpacked, sizeof unpacked);
    return startsWith(unpacked, n, "ustar", 257) ? Packing::archive : Packing::gzip;
}

namespace {

// "4 GiB", "65 MiB", "700 bytes": rounded up, so that a size past a limit never reads as it.
std::string roundedUpSize(uint64_t bytes) {
    constexpr uint64_t kMiB = uint64_t{1} << 20, kGiB = uint64_t{1} << 30;
    if (bytes >= kGiB) return std::to_string((bytes + kGiB - 1) / kGiB) + " GiB";
    if (bytes >= kMiB) return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Why the unpacked bytes may not grow by count more: past the limit of what their first bytes
// say they are. Empty when they may.
std::string growthRefusal(const std::vector<uint8_t>& bytes, const uint8_t* more, size_t count) {
    const bool first = bytes.empty();
    const uint64_t limit = largestUnpackedBytes(first ? more : bytes.data(), first ? count : bytes.size());
    if (bytes.size() + count > limit) return tooLargeReason(limit);
    return {};
}

// Why zlib stopped. A length field that fails its check and is past the limit is named: that
// is what a file forged to be taken for a larger one holds.
std::string damagedReason(const z_stream& z, uint64_t lengthField, const std::vector<uint8_t>& bytes) {
    const std::string message = z.msg != nullptr ? z.msg : "";
    const uint64_t limit = largestUnpackedBytes(bytes.data(), bytes.size());
    if (message == "incorrect length check" && lengthField > limit)
        return "gzip length field " + roundedUpSize(lengthField) + " is past the " + roundedUpSize(limit) + " limit";
    return "gzip data damaged" + (message.empty() ? "" : ": " + message);
}

struct GzipInput {
    int fd;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kChunk);
    uint64_t offset = 0;
    bool ended = false;

    // The next bytes of the file for z; false when the file cannot be read.
    bool refill(z_stream& z) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (n < 0) return false;
        ended = n == 0;
        offset += static_cast<uint64_t>(n);
        z.next_in = buffer.data();
        z.avail_in = static_cast<uInt>(n);
        return true;
    }
};

// Unpacks the whole file into bytes; why it could not, empty when it could.
std::string inflateAll(z_stream& z, GzipInput& input, uint64_t lengthField, std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> output(kChunk);
    for (int status = Z_OK;;) {
        if (z.avail_in == 0 && !input.ended && !input.refill(z)) return "gzip file could not be read";
        // The end of a member with more input after it: gzip allows members one after another.
        if (status == Z_STREAM_END) {
            if (z.avail_in == 0 && input.ended) return {};
            if (z.avail_in == 0) continue;
            ::inflateReset(&z);
        }
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        status = ::inflate(&z, Z_NO_FLUSH);
        const size_t produced = output.size() - z.avail_out;
        if (std::string refusal = growthRefusal(bytes, output.data(), produced); !refusal.empty()) return refusal;
        bytes.insert(bytes.end(), output.begin(), output.begin() + static_cast<std::ptrdiff_t>(produced));
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            return damagedReason(z, lengthField, bytes);
        // No progress is possible: the stream was cut short.
        if (status == Z_BUF_ERROR && z.avail_in == 0 && input.ended) return "gzip data cut short";
    }
}

}  // namespace

Unpacked unpackGzip(int fd) {
    Unpacked out;
    out.fault = DriveFault::generalFailure;
    z_stream z{};
    if (::inflateInit2(&z, 15 + 16) != Z_OK) {
        out.reason = "zlib could not be set up";
        return out;
    }
    const uint64_t lengthField = gzipLengthField(fd);
    out.bytes.reserve(static_cast<size_t>(std::min(lengthField, kLargestDiskBytes)));
    GzipInput input{fd};
    out.reason = inflateAll(z, input, lengthField, out.bytes);
    ::inflateEnd(&z);
    if (out.reason.empty())
        out.fault = DriveFault::none;
    else
        out.bytes = {};
    return out;
}
