// SPDX-License-Identifier: MIT
#include "platform/disk_images/sealed_helper/image_formats.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

// libdsk.h uses size_t without including its header.
#include <libdsk.h>

#include "platform/disk_images/sealed_helper/first_tracks.h"
#include "platform/posix/unique_fd.h"

namespace {

bool writeAll(int fd, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// A copy of the image in memory that nobody can change.
UniqueFd sealedCopy(ImageBytes image) {
    UniqueFd fd(::memfd_create("quorvex-image", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (fd.get() < 0 || !writeAll(fd.get(), image.data(), image.size())) return UniqueFd();
    if (::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0)
        return UniqueFd();
    return fd;
}

void quietReport(const char*) {}
void quietReportEnd() {}

// Drivers that read any file at all: what is left when no format claims the file.
bool readsAnyFile(const char* driver) {
    for (const char* name : {"raw", "rawoo", "rawob", "logical", "myz80", "floppy"})
        if (std::strcmp(driver, name) == 0) return true;
    return false;
}

// The driver a format's signature names: libdsk's own search by content opens the image once
// for every driver it knows, which costs far more than reading a floppy's sectors.
const char* driverBySignature(ImageBytes image) {
    struct Signature {
        const char* bytes;
        size_t length;
        const char* driver;
    };
    static const Signature kSignatures[] = {
        {"IMD ", 4, "imd"},
        {"TD", 2, "tele"},
        {"CQ\x14", 3, "copyqm"},
        {"LBS\x01", 4, "ldbs"},
        {"ACT Apricot disk image\x1a\x04", 24, "apridisk"},
    };
    for (const Signature& s : kSignatures)
        if (image.size() >= s.length && std::memcmp(image.data(), s.bytes, s.length) == 0) return s.driver;
    return nullptr;
}

DSK_PDRIVER openByContent(const char* path, ImageBytes image) {
    DSK_PDRIVER disk = nullptr;
    if (const char* driver = driverBySignature(image); driver != nullptr) {
        if (dsk_open(&disk, path, driver, nullptr) == DSK_ERR_OK) return disk;
        disk = nullptr;
    }
    if (dsk_open(&disk, path, nullptr, nullptr) == DSK_ERR_OK && !readsAnyFile(dsk_drvname(disk))) return disk;
    if (disk != nullptr) dsk_close(&disk);
    // CFI has no signature, so no search by content finds it; it is the last one tried.
    disk = nullptr;
    if (dsk_open(&disk, path, "cfi", nullptr) == DSK_ERR_OK) return disk;
    return nullptr;
}

// An image open in libdsk, with the copy libdsk reads it from when it is this image's own.
class LibdskImage {
public:
    LibdskImage() = default;
    LibdskImage(UniqueFd copy, DSK_PDRIVER disk) : copy_(std::move(copy)), disk_(disk) {}
    ~LibdskImage() {
        if (disk_ != nullptr) dsk_close(&disk_);
    }
    LibdskImage(LibdskImage&& other) noexcept
        : copy_(std::move(other.copy_)), disk_(std::exchange(other.disk_, nullptr)) {}
    LibdskImage& operator=(LibdskImage&& other) noexcept {
        std::swap(copy_, other.copy_);
        std::swap(disk_, other.disk_);
        return *this;
    }
    bool open() const { return disk_ != nullptr; }
    DSK_PDRIVER disk() const { return disk_; }

private:
    UniqueFd copy_;
    DSK_PDRIVER disk_ = nullptr;
};

std::string pathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The image in the file fd, open in libdsk (which keeps `owned` open with it); not open when
// libdsk does not know the image.
LibdskImage openByContent(int fd, UniqueFd owned, ImageBytes image) {
    if (fd < 0) return {};
    DSK_PDRIVER disk = openByContent(pathOf(fd).c_str(), image);
    if (disk == nullptr) return {};
    dsk_set_retry(disk, 1);
    return LibdskImage(std::move(owned), disk);
}

LibdskImage openSealedCopy(ImageBytes image) {
    UniqueFd copy = sealedCopy(image);
    const int fd = copy.get();
    return openByContent(fd, std::move(copy), image);
}

// Cylinder 0 of a double-sided disk (cylinders 0 and 1 of a single-sided one) holds the boot
// sector, the FATs and the root directory of every PC floppy format.
constexpr uint32_t kTracksGivenFirst = 2;

// The image's first tracks open in libdsk, when their geometry is the whole image's and
// counts tracks in the order the cut holds them.
struct FirstTracksOpen {
    LibdskImage image;
    DSK_GEOMETRY geometry{};
    uint32_t sectors = 0;  // the logical sectors the cut holds
};

std::optional<FirstTracksOpen> openFirstTracks(ImageBytes image) {
    const char* driver = driverBySignature(image);
    if (driver == nullptr || (std::strcmp(driver, "imd") != 0 && std::strcmp(driver, "tele") != 0)) return std::nullopt;
    const std::optional<FirstTracks> cut = firstTracksOf(image, kTracksGivenFirst);
    if (!cut) return std::nullopt;
    FirstTracksOpen first{openSealedCopy(cut->image), {}, 0};
    if (!first.image.open() || dsk_getgeom(first.image.disk(), &first.geometry) != DSK_ERR_OK) return std::nullopt;
    const DSK_GEOMETRY& g = first.geometry;
    if (g.dg_sidedness != SIDES_ALT || g.dg_cylinders != cut->cylinders || g.dg_heads != cut->heads)
        return std::nullopt;
    first.sectors = cut->tracks * g.dg_sectors;
    return first;
}

// A disk read from libdsk. Opened on its first tracks, it opens the whole image only when a
// sector beyond them is asked for (or one of them cannot be read there).
class LibdskDisk : public OpenedDisk {
public:
    static constexpr uint32_t kWhole = UINT32_MAX;
    // The image stays where it is while the disk is read (the helper keeps it until the next).
    LibdskDisk(ImageBytes image, LibdskImage opened, const DSK_GEOMETRY& geometry, uint32_t sectorsOpened = kWhole)
        : image_(image), opened_(std::move(opened)), geometry_(geometry), sectorsOpened_(sectorsOpened) {}
    uint32_t sectorSize() const override { return static_cast<uint32_t>(geometry_.dg_secsize); }
    uint32_t sectorCount() const override {
        const uint64_t count = uint64_t{geometry_.dg_cylinders} * geometry_.dg_heads * geometry_.dg_sectors;
        return count > UINT32_MAX ? 0 : static_cast<uint32_t>(count);
    }
    uint32_t sectorsAtHand() const override { return std::min(sectorsOpened_, sectorCount()); }
    bool readSector(uint32_t index, uint8_t* out) override {
        if (index < sectorsOpened_ && read(opened_, index, out)) return true;
        if (sectorsOpened_ != kWhole) {
            opened_ = openSealedCopy(image_);
            sectorsOpened_ = kWhole;
        }
        return read(opened_, index, out);
    }

private:
    bool read(const LibdskImage& from, uint32_t index, uint8_t* out) const {
        return from.open() && dsk_lread(from.disk(), &geometry_, out, static_cast<dsk_lsect_t>(index)) == DSK_ERR_OK;
    }

    ImageBytes image_;
    LibdskImage opened_;
    DSK_GEOMETRY geometry_;
    uint32_t sectorsOpened_;
};

}  // namespace

Opening openWithLibdsk(ImageBytes image) {
    dsk_reportfunc_set(quietReport, quietReportEnd);
    if (std::optional<FirstTracksOpen> first = openFirstTracks(image))
        return Opening{DriveFault::none,
                       std::make_unique<LibdskDisk>(image, std::move(first->image), first->geometry, first->sectors),
                       {}};
    UniqueFd copy = sealedCopy(image);
    if (!copy.valid()) return Opening{DriveFault::generalFailure, {}, "no copy of the image could be made in memory"};
    const int fd = copy.get();
    LibdskImage whole = openByContent(fd, std::move(copy), image);
    if (!whole.open()) return Opening{DriveFault::invalidMedia, {}, {}};
    DSK_GEOMETRY geometry{};
    if (dsk_getgeom(whole.disk(), &geometry) != DSK_ERR_OK)
        return Opening{DriveFault::generalFailure, {}, "libdsk found no disk geometry in it"};
    return Opening{DriveFault::none, std::make_unique<LibdskDisk>(image, std::move(whole), geometry), {}};
}
