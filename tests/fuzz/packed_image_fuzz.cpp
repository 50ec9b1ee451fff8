// SPDX-License-Identifier: MIT
// The gzip reader and the archive stream on any bytes: a damaged or hostile file gives a
// fault, never a crash, never more than a disk's size in memory, and the stream comes to an
// end: every disk it finds is read, as a stack reads them, and a member left unread is passed.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/disk_images/archive_stream.h"
#include "platform/disk_images/packed_image.h"
#include "platform/disk_images/sector_image.h"

namespace {

void expectBounded(const std::vector<uint8_t>& bytes) {
    if (bytes.size() > kLargestDiskBytes) std::abort();
}

void readEveryDisk(int fd) {
    const auto stream = ArchiveStream::open(fd);
    if (!stream) return;
    // Every other disk is left unread, for the stream to pass over.
    for (bool read = true; stream->findNextDisk(); read = !read) {
        if (!read) continue;
        const PackedMember member = stream->readFound();
        expectBounded(member.bytes);
        if (member.fault == DriveFault::none && !member.reason.empty()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        switch (packingOfFile(fd, data, size)) {
            case Packing::gzip: {
                const Unpacked unpacked = unpackGzip(fd);
                expectBounded(unpacked.bytes);
                if ((unpacked.fault == DriveFault::none) != unpacked.reason.empty()) std::abort();
                break;
            }
            case Packing::archive:
                countArchiveFiles(fd);
                readEveryDisk(fd);
                break;
            case Packing::none: break;
        }
    }
    ::close(fd);
    return 0;
}
