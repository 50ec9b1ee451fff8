// SPDX-License-Identifier: MIT
// The gzip reader and the archive stream on any bytes: a damaged or hostile file gives a
// fault, never a crash, never more than a disk's size in memory, and the stream comes to an
// end: every disk it finds is read, whole and as a stack reads them (unpacked as asked), and a
// member left unread is passed.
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

// A member unpacked as it is read: its first sectors, then whole.
void readAsAsked(const PackedMember& member) {
    MemberBytes& bytes = *member.unpackedAsRead;
    uint8_t sector[512];
    for (uint64_t at = 0; at + sizeof sector <= bytes.size() && at < 8192; at += sizeof sector)
        bytes.read(at, sizeof sector, sector);
    if (const std::vector<uint8_t>* whole = bytes.whole()) expectBounded(*whole);
}

void readEveryDisk(int fd, bool asAsked) {
    const auto stream = ArchiveStream::open(fd);
    if (!stream) return;
    // Every other disk is left unread, for the stream to pass over.
    for (bool read = true; stream->findNextDisk(); read = !read) {
        if (!read) continue;
        const PackedMember member = asAsked ? stream->openFound() : stream->readFound();
        expectBounded(member.bytes);
        if (member.fault == DriveFault::none && !member.reason.empty()) std::abort();
        if (member.unpackedAsRead) readAsAsked(member);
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
                readEveryDisk(fd, false);
                readEveryDisk(fd, true);
                break;
            case Packing::none: break;
        }
    }
    ::close(fd);
    return 0;
}
