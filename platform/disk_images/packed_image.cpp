#include "platform/disk_images/packed_image.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/drives/fat_volume.h"
#include "platform/disk_images/sector_image.h"
#include "platform/posix/unique_fd.h"

namespace {

constexpr size_t kChunk = 65536;

bool startsWith(const uint8_t* head, size_t length, std::string_view magic, size_t at = 0) {
    return length >= at + magic.size() && std::memcmp(head + at, magic.data(), magic.size()) == 0;
}

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_read_free)>;

// Only the filters built into libarchive: none of them may start an outside program.
ArchivePtr openArchive(int fd) {
    ArchivePtr a(archive_read_new(), &archive_read_free);
    if (!a || ::lseek(fd, 0, SEEK_SET) != 0) return ArchivePtr(nullptr, &archive_read_free);
    archive_read_support_filter_gzip(a.get());
    archive_read_support_filter_bzip2(a.get());
    archive_read_support_filter_xz(a.get());
    archive_read_support_format_zip(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_format_raw(a.get());
    if (archive_read_open_fd(a.get(), fd, kChunk) != ARCHIVE_OK) return ArchivePtr(nullptr, &archive_read_free);
    return a;
}

// Signatures of the sector-image formats; a FAT disk is known by its boot sector.
bool looksLikeDiskImage(const uint8_t* head, size_t length) {
    static constexpr std::string_view kSignatures[] = {
        "IMD ", {"TD\0", 3}, {"td\0", 3}, "CQ\x14", "ACT Apricot disk image", "LBS\x01", "MV - CPC", "EXTENDED CPC DSK",
    };
    for (std::string_view s : kSignatures)
        if (startsWith(head, length, s)) return true;
    return looksLikeFatDisk(head, length);
}

bool isFile(archive_entry* entry) { return archive_entry_filetype(entry) == AE_IFREG; }

// The data of the current entry, up to the size a disk can have.
Unpacked readEntry(archive* a, archive_entry* entry) {
    Unpacked out;
    if (archive_entry_size_is_set(entry) && static_cast<uint64_t>(archive_entry_size(entry)) > kLargestDiskBytes) {
        out.fault = DriveFault::generalFailure;
        out.tooLarge = true;
        return out;
    }
    uint8_t buffer[kChunk];
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
        if (n == 0) return out;
        if (n < 0 || out.bytes.size() + static_cast<size_t>(n) > kLargestDiskBytes) {
            out.fault = DriveFault::generalFailure;
            out.tooLarge = n > 0;
            out.bytes.clear();
            return out;
        }
        out.bytes.insert(out.bytes.end(), buffer, buffer + n);
    }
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
    if (packing != Packing::gzip) return packing;
    uint8_t unpacked[512];
    const size_t n = gzipHead(fd, unpacked, sizeof unpacked);
    return startsWith(unpacked, n, "ustar", 257) ? Packing::archive : Packing::gzip;
}

Unpacked unpackGzip(int fd) {
    Unpacked out;
    out.fault = DriveFault::generalFailure;
    z_stream z{};
    if (::inflateInit2(&z, 15 + 16) != Z_OK) return out;
    std::vector<uint8_t> input(kChunk), output(kChunk);
    uint64_t offset = 0;
    int status = Z_OK;
    bool inputEnded = false;
    for (;;) {
        if (z.avail_in == 0 && !inputEnded) {
            const ssize_t n = ::pread(fd, input.data(), input.size(), static_cast<off_t>(offset));
            if (n < 0) break;
            inputEnded = n == 0;
            offset += static_cast<uint64_t>(n);
            z.next_in = input.data();
            z.avail_in = static_cast<uInt>(n);
        }
        // The end of a member with more input after it: gzip allows members one after another.
        if (status == Z_STREAM_END) {
            if (z.avail_in == 0 && inputEnded) {
                out.fault = DriveFault::none;
                break;
            }
            if (z.avail_in == 0) continue;
            ::inflateReset(&z);
        }
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        status = ::inflate(&z, Z_NO_FLUSH);
        const size_t produced = output.size() - z.avail_out;
        if (out.bytes.size() + produced > kLargestDiskBytes) {
            out.tooLarge = true;
            break;
        }
        out.bytes.insert(out.bytes.end(), output.begin(), output.begin() + static_cast<std::ptrdiff_t>(produced));
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) break;
        // No progress is possible: the stream was cut short.
        if (status == Z_BUF_ERROR && z.avail_in == 0 && inputEnded) break;
    }
    ::inflateEnd(&z);
    if (out.fault != DriveFault::none) out.bytes.clear();
    return out;
}

std::vector<std::string> archiveImageNames(int fd) {
    std::vector<std::string> images, files;
    ArchivePtr a = openArchive(fd);
    if (!a) return {};
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN) return {};
        if (!isFile(entry) || archive_entry_pathname(entry) == nullptr) continue;
        const std::string name = archive_entry_pathname(entry);
        uint8_t head[1024];
        const la_ssize_t n = archive_read_data(a.get(), head, sizeof head);
        files.push_back(name);
        if (n > 0 && looksLikeDiskImage(head, static_cast<size_t>(n))) images.push_back(name);
    }
    std::vector<std::string>& names = images.empty() ? files : images;
    std::sort(names.begin(), names.end());
    return std::move(names);
}

Unpacked unpackArchiveMember(int fd, const std::string& name) {
    const std::string wanted = name.empty() ? [fd] {
        const auto names = archiveImageNames(fd);
        return names.empty() ? std::string() : names.front();
    }() : name;
    Unpacked out;
    out.fault = DriveFault::generalFailure;
    ArchivePtr a = openArchive(fd);
    if (!a || wanted.empty()) return out;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a.get(), &entry) >= ARCHIVE_WARN) {
        const char* path = archive_entry_pathname(entry);
        if (isFile(entry) && path != nullptr && wanted == path) return readEntry(a.get(), entry);
    }
    return out;
}

std::vector<std::string> imagesInArchiveAt(const std::string& hostPath) {
    const UniqueFd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    uint8_t head[512];
    const ssize_t n = ::pread(fd.get(), head, sizeof head, 0);
    if (n <= 0 || packingOfFile(fd.get(), head, static_cast<size_t>(n)) != Packing::archive) return {};
    return archiveImageNames(fd.get());
}
