// SPDX-License-Identifier: MIT
#include "platform/disk_images/image_formats.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

// libdsk.h uses size_t without including its header.
#include <libdsk.h>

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
UniqueFd sealedCopy(const std::vector<uint8_t>& image) {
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
const char* driverBySignature(const std::vector<uint8_t>& image) {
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

DSK_PDRIVER openByContent(const char* path, const std::vector<uint8_t>& image) {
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

// The image open in libdsk, with the sealed copy libdsk reads it from.
class LibdskDisk : public OpenedDisk {
public:
    LibdskDisk(UniqueFd copy, DSK_PDRIVER disk, const DSK_GEOMETRY& geometry)
        : copy_(std::move(copy)), disk_(disk), geometry_(geometry) {}
    ~LibdskDisk() override { dsk_close(&disk_); }
    LibdskDisk(const LibdskDisk&) = delete;
    LibdskDisk& operator=(const LibdskDisk&) = delete;
    uint32_t sectorSize() const override { return static_cast<uint32_t>(geometry_.dg_secsize); }
    uint32_t sectorCount() const override {
        const uint64_t count = uint64_t{geometry_.dg_cylinders} * geometry_.dg_heads * geometry_.dg_sectors;
        return count > UINT32_MAX ? 0 : static_cast<uint32_t>(count);
    }
    bool readSector(uint32_t index, uint8_t* out) override {
        return dsk_lread(disk_, &geometry_, out, static_cast<dsk_lsect_t>(index)) == DSK_ERR_OK;
    }

private:
    UniqueFd copy_;
    DSK_PDRIVER disk_;
    DSK_GEOMETRY geometry_;
};

}  // namespace

Opening openWithLibdsk(const std::vector<uint8_t>& image) {
    UniqueFd copy = sealedCopy(image);
    if (!copy.valid()) return Opening{DriveFault::generalFailure, {}, "no copy of the image could be made in memory"};
    dsk_reportfunc_set(quietReport, quietReportEnd);
    const std::string path = "/proc/self/fd/" + std::to_string(copy.get());
    DSK_PDRIVER disk = openByContent(path.c_str(), image);
    if (disk == nullptr) return Opening{DriveFault::invalidMedia, {}, {}};
    dsk_set_retry(disk, 1);
    DSK_GEOMETRY geometry{};
    if (dsk_getgeom(disk, &geometry) != DSK_ERR_OK) {
        dsk_close(&disk);
        return Opening{DriveFault::generalFailure, {}, "libdsk found no disk geometry in it"};
    }
    return Opening{DriveFault::none, std::make_unique<LibdskDisk>(std::move(copy), disk, geometry), {}};
}
