// The gzip and archive readers on any bytes: a damaged or hostile file gives a fault, never
// a crash, and never more than a disk's size in memory.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/disk_images/packed_image.h"
#include "platform/disk_images/sector_image.h"

namespace {

void expectBounded(const Unpacked& unpacked) {
    if (unpacked.bytes.size() > kLargestDiskBytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        switch (packingOfFile(fd, data, size)) {
            case Packing::gzip: expectBounded(unpackGzip(fd)); break;
            case Packing::archive:
                for (const auto& name : archiveImageNames(fd)) expectBounded(unpackArchiveMember(fd, name));
                expectBounded(unpackArchiveMember(fd, ""));
                break;
            case Packing::none: break;
        }
    }
    ::close(fd);
    return 0;
}
