// SPDX-License-Identifier: MIT
#include "platform/disk_images/archive_stream.h"

#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/cp437/cp437_unicode.h"
#include "platform/disk_images/boot_sector.h"
#include "platform/disk_images/floppy_sizes.h"
#include "platform/disk_images/flux_signature.h"
#include "platform/disk_images/sector_containers.h"
#include "platform/disk_images/sector_image.h"

namespace {

constexpr size_t kBlock = 65536;
// Enough to tell every image format by its first bytes.
constexpr size_t kHeadBytes = 1024;

bool startsWith(const std::vector<uint8_t>& head, std::string_view magic) {
    return head.size() >= magic.size() && std::memcmp(head.data(), magic.data(), magic.size()) == 0;
}

// An Amiga floppy's boot block: "DOS" and the flags of its file system.
bool looksLikeAmigaDisk(const std::vector<uint8_t>& head) {
    return startsWith(head, "DOS") && head.size() > 3 && head[3] <= 7;
}

// Signatures of the sector-image and flux formats; a FAT disk is known by its boot sector, and
// a container by its reader, which calls a cut one damaged rather than none.
bool looksLikeDiskImage(const std::vector<uint8_t>& head) {
    static constexpr std::string_view kSignatures[] = {
        "IMD ", {"TD\0", 3}, {"td\0", 3}, "CQ\x14", "ACT Apricot disk image", "LBS\x01", "MV - CPC", "EXTENDED CPC DSK",
    };
    for (std::string_view s : kSignatures)
        if (startsWith(head, s)) return true;
    return isFluxImage(head.data(), head.size()) || looksLikeFatDisk(head.data(), head.size()) ||
           looksLikeAmigaDisk(head) ||
           unwrapSectorContainer(head.data(), head.size()).verdict != ContainerVerdict::none;
}

// Only the filters built into libarchive: none of them may start an outside program.
// rawOnly: the file is one compressed stream, whatever its unpacked bytes look like.
archive* newReader(int fd, bool rawOnly) {
    archive* a = archive_read_new();
    if (a == nullptr) return nullptr;
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    if (!rawOnly) {
        archive_read_support_format_zip(a);
        archive_read_support_format_7zip(a);
        archive_read_support_format_tar(a);
        archive_read_support_format_iso9660(a);
    }
    archive_read_support_format_raw(a);
    if (::lseek(fd, 0, SEEK_SET) != 0 || archive_read_open_fd(a, fd, kBlock) != ARCHIVE_OK) {
        archive_read_free(a);
        return nullptr;
    }
    return a;
}

// A regular file, or anything else its archiver stored data for (7-Zip keeps what it read
// from standard input as a pipe); folders, links and devices hold none.
bool holdsData(archive_entry* entry) {
    const auto type = archive_entry_filetype(entry);
    if (type == AE_IFREG) return true;
    if (type == AE_IFDIR || type == AE_IFLNK || archive_entry_hardlink(entry) != nullptr) return false;
    return archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0;
}

std::string errorOf(archive* a) {
    const char* text = archive_error_string(a);
    return text != nullptr && *text != '\0' ? text : "damaged archive";
}

// libarchive gives a member's name in the character set of the locale, and no name at all
// when the name cannot be put in it: a UTF-8 name under the C locale the program runs in.
// Headers are read with UTF-8 as this thread's character set, so that every name comes.
class Utf8Names {
public:
    Utf8Names() : before_(utf8() != locale_t{} ? ::uselocale(utf8()) : locale_t{}) {}
    ~Utf8Names() {
        if (before_ != locale_t{}) ::uselocale(before_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    static locale_t utf8() {
        static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        return locale;
    }
    locale_t before_;
};

// A name that is no UTF-8 is one the archive did not flag as UTF-8 and that a DOS or Windows
// archiver wrote in code page 437; one a Unix archiver wrote in UTF-8 without the flag stays.
std::string memberName(archive_entry* entry, const char* unnamed) {
    const char* path = archive_entry_pathname(entry);
    if (path == nullptr) return unnamed;
    const std::string_view name(path);
    for (size_t at = 0; at < name.size();) {
        const size_t length = cp437::utf8SequenceLength(name, at);
        if (length == 0) return cp437::utf8OfCp437(name);
        at += length;
    }
    return std::string(name);
}

// A descriptor of the file with an offset of its own, so that the stream's reading moves
// no one else's.
UniqueFd ownDescriptor(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    UniqueFd own(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!own.valid()) own = UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    return own;
}

}  // namespace

std::string tooLargeReason(uint64_t limit) {
    return "more than " + std::to_string(limit >> 20) + " MiB unpacked, not a floppy image";
}

std::unique_ptr<ArchiveStream> ArchiveStream::open(int fd) {
    UniqueFd own = ownDescriptor(fd);
    if (!own.valid()) return nullptr;
    std::unique_ptr<ArchiveStream> stream(new ArchiveStream(std::move(own)));
    if (!stream->reopen()) return nullptr;
    return stream;
}

ArchiveStream::ArchiveStream(UniqueFd fd) : fd_(std::move(fd)) {}

ArchiveStream::~ArchiveStream() {
    if (reader_ != nullptr) archive_read_free(reader_);
}

bool ArchiveStream::reopen() {
    if (reader_ != nullptr) archive_read_free(reader_);
    reader_ = newReader(fd_.get(), rawOnly_);
    entry_ = nullptr;
    pending_ = false;
    return reader_ != nullptr;
}

bool ArchiveStream::isLoneStream() const { return reader_ != nullptr && archive_format(reader_) == ARCHIVE_FORMAT_RAW; }

void ArchiveStream::stop(const std::string& reason) {
    ended_ = true;
    if (stopReason_.empty()) stopReason_ = name_.empty() ? reason : "not read past " + name_ + ": " + reason;
}

// The next regular file; a member whose header is damaged is one too, to be named.
bool ArchiveStream::nextFileHeader() {
    const Utf8Names utf8;
    while (!ended_) {
        const int status = archive_read_next_header(reader_, &entry_);
        if (status == ARCHIVE_EOF) {
            ended_ = true;
            return false;
        }
        if (status == ARCHIVE_FATAL) {
            stop(errorOf(reader_));
            return false;
        }
        if (status < ARCHIVE_WARN) {
            name_ = memberName(entry_, "?");
            failure_ = errorOf(reader_);
            pending_ = true;
            ++filesSeen_;
            return true;
        }
        if (!holdsData(entry_)) continue;
        name_ = memberName(entry_, "");
        failure_.clear();
        pending_ = true;
        ++filesSeen_;
        return true;
    }
    return false;
}

// The first bytes of the member; none of one too large to be a disk.
void ArchiveStream::readHead() {
    head_.clear();
    const bool sized = archive_entry_size_is_set(entry_);
    const uint64_t stated = sized ? static_cast<uint64_t>(archive_entry_size(entry_)) : 0;
    statedSize_ = stated;
    tooLarge_ = stated > kLargestFluxBytes;
    if (!failure_.empty() || tooLarge_) return;
    startZipMember();
    if (zipMember_) {
        if (!zipMember_->readOn(kHeadBytes, head_, failure_)) failZipMember();
        tooLarge_ = stated > memberLimit();
        return;
    }
    uint8_t buffer[kHeadBytes];
    while (head_.size() < kHeadBytes) {
        const la_ssize_t n = archive_read_data(reader_, buffer, kHeadBytes - head_.size());
        if (n == 0) {
            pending_ = false;
            return;
        }
        if (n < 0) {
            failData(static_cast<int>(n));
            return;
        }
        head_.insert(head_.end(), buffer, buffer + n);
    }
    tooLarge_ = stated > memberLimit();
}

// A zip's deflated member is inflated here, from the file, where the zip's own directory
// agrees with libarchive on where its data lies; libarchive then only passes over it.
void ArchiveStream::startZipMember() {
    zipMember_.reset();
    if ((archive_format(reader_) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_ZIP ||
        archive_filter_code(reader_, 0) != ARCHIVE_FILTER_NONE || !archive_entry_size_is_set(entry_))
        return;
    if (!zipDirectory_) zipDirectory_ = ZipDirectory::of(fd_.get());
    const ZipEntry* entry = zipDirectory_->deflatedAt(static_cast<uint64_t>(archive_filter_bytes(reader_, 0)),
                                                      static_cast<uint64_t>(archive_entry_size(entry_)));
    if (entry != nullptr) zipMember_ = ZipMember::open(fd_.get(), *entry);
}

// As libarchive would have it: data that cannot be inflated ends the archive, a wrong
// checksum only the member.
void ArchiveStream::failZipMember() {
    const bool broken = zipMember_->dataBroken();
    zipMember_.reset();
    if (broken) {
        pending_ = false;
        resumeOrStop();
    }
}

uint64_t ArchiveStream::memberLimit() const { return largestUnpackedBytes(head_.data(), head_.size()); }

// A member whose data could not be read: a warning (a bad checksum) leaves the archive
// readable, anything worse ends it.
void ArchiveStream::failData(int status) {
    failure_ = errorOf(reader_);
    pending_ = false;
    if (status > ARCHIVE_FATAL) return;
    resumeOrStop();
}

// The member under way is lost past what the reader can step over: the stream goes on after
// it where it can, and the member keeps its name and reason.
void ArchiveStream::resumeOrStop() {
    const std::string name = name_, failure = failure_;
    const bool resumed = resumeAfter(filesSeen_);
    name_ = name;
    failure_ = failure;
    if (!resumed) stop(failure_);
}

// A member damaged past what the reader can step over leaves it lost in the archive; read
// again from the start and passed over up to that member, a zip (by its central directory) or
// a tar (by the members' sizes) still gives the members after it. False when the passing
// over fails too, as it does inside a solid block.
bool ArchiveStream::resumeAfter(size_t members) {
    if (ended_ || !reopen()) return false;
    filesSeen_ = 0;
    while (filesSeen_ < members) {
        if (!nextFileHeader() || archive_read_data_skip(reader_) <= ARCHIVE_FATAL) return false;
        pending_ = false;
    }
    return true;
}

// Skipping a member libarchive can seek past costs nothing; anywhere else it unpacks the
// member, which is bounded only when the member is.
bool ArchiveStream::cheapToSkip() const {
    const int format = archive_format(reader_) & ARCHIVE_FORMAT_BASE_MASK;
    if (format == ARCHIVE_FORMAT_ZIP) return archive_entry_size_is_set(entry_);
    const bool unfiltered = archive_filter_code(reader_, 0) == ARCHIVE_FILTER_NONE;
    return unfiltered && (format == ARCHIVE_FORMAT_TAR || format == ARCHIVE_FORMAT_ISO9660);
}

// Leaves the current member for the next one.
bool ArchiveStream::passOver() {
    zipMember_.reset();
    if (!pending_ || ended_) return !ended_;
    if (isLoneStream()) {
        ended_ = true;
        return false;
    }
    if (tooLarge_ && !cheapToSkip()) {
        stop(tooLargeReason());
        return false;
    }
    pending_ = false;
    // libarchive's skip inside a solid 7-Zip block loses its place after a few members, so
    // such a member is read through instead; it is no larger than a disk.
    if ((archive_format(reader_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_7ZIP) {
        uint8_t buffer[kBlock];
        uint64_t total = 0;
        for (la_ssize_t n; (n = archive_read_data(reader_, buffer, sizeof buffer)) != 0;) {
            total += n > 0 ? static_cast<uint64_t>(n) : 0;
            if (n < 0 && n <= ARCHIVE_FATAL) stop(errorOf(reader_));
            if (n < 0) return !ended_;
            if (total > memberLimit()) {
                stop(tooLargeReason(memberLimit()));
                return false;
            }
        }
        return true;
    }
    if (archive_read_data_skip(reader_) <= ARCHIVE_FATAL) stop(errorOf(reader_));
    return !ended_;
}

bool ArchiveStream::findNextDisk() {
    if (!passOver()) return false;
    while (nextFileHeader()) {
        readHead();
        const bool disk = fallingBack_ ? name_ == firstFile_
                                       : isLoneStream() || tooLarge_ || !failure_.empty() ||
                                             looksLikeDiskImage(head_) || isSignaturelessFloppySize(statedSize_);
        if (disk) {
            ++disksFound_;
            return true;
        }
        if (disksFound_ == 0 && firstFile_.empty()) firstFile_ = name_;
        if (!passOver()) return false;
    }
    return fallBackToFirstFile() || fallBackToLoneStream();
}

// Unpacked bytes that begin with a zero block read as an empty tar: a compressed stream that
// gave no file at all is taken as one image instead.
bool ArchiveStream::fallBackToLoneStream() {
    if (disksFound_ > 0 || !firstFile_.empty() || rawOnly_ || !stopReason_.empty()) return false;
    if (archive_filter_code(reader_, 0) == ARCHIVE_FILTER_NONE) return false;
    rawOnly_ = true;
    ended_ = false;
    filesSeen_ = 0;
    if (!reopen()) return false;
    return findNextDisk();
}

// An archive with no image in it: its first file is the disk, so that the drive still says
// what it makes of it.
bool ArchiveStream::fallBackToFirstFile() {
    if (disksFound_ > 0 || firstFile_.empty() || fallingBack_ || !stopReason_.empty()) return false;
    fallingBack_ = true;
    ended_ = false;
    filesSeen_ = 0;
    if (!reopen()) return false;
    return findNextDisk();
}

PackedMember ArchiveStream::readFound() {
    PackedMember member;
    member.name = isLoneStream() ? "" : name_;
    const auto fail = [&member](const std::string& reason) {
        member.fault = DriveFault::generalFailure;
        member.reason = reason;
        member.bytes = {};
        return std::move(member);
    };
    if (!failure_.empty()) return fail(failure_);
    if (tooLarge_) return fail(tooLargeReason());
    const bool sized = archive_entry_size_is_set(entry_);
    // Sized once from the member's own header, so that an image costs its size and no more.
    member.bytes.reserve(sized ? static_cast<size_t>(archive_entry_size(entry_)) : head_.size());
    member.bytes.insert(member.bytes.end(), head_.begin(), head_.end());
    if (!readData(member.bytes)) return fail(tooLarge_ ? tooLargeReason(memberLimit()) : failure_);
    return member;
}

// The rest of the member after its head, into bytes; false when it fails or is too large.
bool ArchiveStream::readData(std::vector<uint8_t>& bytes) {
    if (zipMember_) {
        if (!zipMember_->readOn(static_cast<size_t>(memberLimit()) + 1, bytes, failure_)) {
            failZipMember();
            return false;
        }
        tooLarge_ = bytes.size() > memberLimit();
        return !tooLarge_;
    }
    uint8_t buffer[kBlock];
    while (pending_) {
        const la_ssize_t n = archive_read_data(reader_, buffer, sizeof buffer);
        if (n == 0) pending_ = false;
        if (n < 0) {
            failData(static_cast<int>(n));
            return false;
        }
        if (bytes.size() + static_cast<size_t>(n) > memberLimit()) {
            tooLarge_ = true;
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return true;
}

PackedMember ArchiveStream::openFound() {
    if (!zipMember_ || !failure_.empty() || tooLarge_) return readFound();
    PackedMember member;
    member.name = name_;
    member.unpackedAsRead = std::make_shared<MemberBytes>(head_, statedSize_, std::move(zipMember_));
    return member;
}

namespace {

// The entries a zip's end record counts (folders too), from the file's last 64 KB alone:
// libarchive's own reading of the central directory visits every member's local header.
std::optional<size_t> zipEntries(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < 22) return std::nullopt;
    const size_t tail = static_cast<size_t>(std::min<off_t>(info.st_size, 65535 + 22));
    std::vector<uint8_t> end(tail);
    if (::pread(fd, end.data(), tail, info.st_size - static_cast<off_t>(tail)) != static_cast<ssize_t>(tail))
        return std::nullopt;
    for (size_t at = tail - 22;; --at) {
        if (std::memcmp(&end[at], "PK\x05\x06", 4) == 0) {
            const size_t entries = end[at + 10] | (size_t{end[at + 11]} << 8);
            // A zip64 archive keeps its count elsewhere.
            if (entries == 0xffff) return std::nullopt;
            return entries;
        }
        if (at == 0) return std::nullopt;
    }
}

bool isZip(int fd) {
    char magic[4];
    return ::pread(fd, magic, 4, 0) == 4 &&
           (std::memcmp(magic, "PK\x03\x04", 4) == 0 || std::memcmp(magic, "PK\x05\x06", 4) == 0);
}

}  // namespace

std::optional<size_t> countArchiveFiles(int fd) {
    if (isZip(fd)) return zipEntries(fd);
    const UniqueFd own = ownDescriptor(fd);
    archive* a = archive_read_new();
    if (a == nullptr) return std::nullopt;
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_iso9660(a);
    archive_read_support_format_raw(a);
    std::optional<size_t> count;
    // Small blocks: a tar's headers are read with little of the data between them.
    if (own.valid() && archive_read_open_fd(a, own.get(), 10240) == ARCHIVE_OK) {
        archive_entry* entry = nullptr;
        for (size_t files = 0;;) {
            const int status = archive_read_next_header(a, &entry);
            if (status == ARCHIVE_EOF) count = files;
            if (status == ARCHIVE_EOF || status < ARCHIVE_WARN) break;
            if (archive_format(a) == ARCHIVE_FORMAT_RAW) {
                count = 1;
                break;
            }
            if (archive_filter_code(a, 0) != ARCHIVE_FILTER_NONE) break;
            if (holdsData(entry)) ++files;
        }
    }
    archive_read_free(a);
    return count;
}
