// SPDX-License-Identifier: MIT
#include "host/catalogue/survey/disk_hashes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/catalogue/survey/image_hashes.h"
#include "platform/disk_images/byte_source.h"
#include "platform/disk_images/flux_signature.h"
#include "platform/disk_images/packed_image.h"
#include "platform/drives/disk_sectors.h"
#include "platform/posix/unique_fd.h"

namespace {

// Fills only the hash of the sectors. Bytes that already are the sectors reuse the SHA-1 made
// before, so the caller must have that ready. When no sectors are found contentSha1 stays empty,
// which HashPrefetch::take reads as a sign to try again with the helper.
void contentOf(const std::vector<uint8_t>& image, const std::string& imageSha1, SealedHelper* helper,
               ImageHashes& hashes) {
    const DiskSectors sectors = diskSectorsOf(image, helper);
    if (sectors.found == SectorsFound::asStored)
        hashes.contentSha1 = imageSha1;
    else if (sectors.found != SectorsFound::none)
        hashes.contentSha1 = sha1Of(sectors.sectors.data(), sectors.sectors.size());
}

void setStored(ImageHashes& hashes, const std::vector<uint8_t>& bytes) {
    const Digests digests = digestsOf(bytes.data(), bytes.size());
    hashes.imageBytes = bytes.size();
    hashes.crc32 = digests.crc32;
    hashes.md5 = digests.md5;
    hashes.sha1 = digests.sha1;
}

// Setting unpackedBytes also tells DatIndex::gameOf that there is a second set of hashes to look
// up.
void setUnpacked(ImageHashes& hashes, const std::vector<uint8_t>& bytes) {
    const Digests digests = digestsOf(bytes.data(), bytes.size());
    hashes.unpackedBytes = bytes.size();
    hashes.unpackedCrc32 = digests.crc32;
    hashes.unpackedMd5 = digests.md5;
    hashes.unpackedSha1 = digests.sha1;
}

// A gzip'd image: the file's hashes, the image's, and the image's sectors.
void hashGzip(int fd, SealedHelper* helper, ImageHashes& hashes) {
    // The same descriptor was used to look at the head, so it is put back to the start before the
    // unpacking. A failure here or in the gzip leaves the unpacked and content fields empty, while
    // the stored file's hashes stand.
    if (::lseek(fd, 0, SEEK_SET) != 0) return;
    const Unpacked unpacked = unpackGzip(fd);
    if (unpacked.fault != DriveFault::none) return;
    setUnpacked(hashes, unpacked.bytes);
    contentOf(unpacked.bytes, hashes.unpackedSha1, helper, hashes);
}

// An image that is no packing: hashed a piece at a time, and held whole only when its sectors
// are not its bytes (a container, libdsk's formats, flux).
std::optional<ImageHashes> hashUnpackedFile(FileSource& file, SealedHelper* helper) {
    constexpr size_t kPiece = 256 * 1024;
    std::vector<uint8_t> piece(kPiece);
    uint8_t head[512] = {};
    // A file shorter than 512 bytes gives a head of its own length; the rest of the buffer stays
    // zero.
    const auto headLength = static_cast<size_t>(std::min<uint64_t>(sizeof head, file.size()));
    if (!file.read(0, headLength, head)) return std::nullopt;
    ImageHasher hasher;
    // A file of 368640 bytes goes through in two pieces, 262144 and then 106496. A read that fails
    // at any piece drops the whole result, as a hash of part of a file would match nothing.
    for (uint64_t at = 0; at < file.size(); at += kPiece) {
        const auto length = static_cast<size_t>(std::min<uint64_t>(kPiece, file.size() - at));
        if (!file.read(at, length, piece.data())) return std::nullopt;
        hasher.add(piece.data(), length);
    }
    const Digests digests = hasher.finish();
    // The blank fields are those of the unpacked image, which does not exist here, and the content
    // hash, settled below.
    ImageHashes hashes{file.size(), digests.crc32, digests.md5, digests.sha1, {}, {}, {}, {}, {}};
    if (!isFluxImage(head, headLength) && file.size() <= kLargestDiskBytes && readsAsItStands(file)) {
        hashes.contentSha1 = hashes.sha1;
        return hashes;
    }
    // The file is read a second time, now whole, because diskSectorsOf works on the image in
    // memory.
    std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
    if (!file.read(0, bytes.size(), bytes.data())) return std::nullopt;
    contentOf(bytes, hashes.sha1, helper, hashes);
    return hashes;
}

}  // namespace

ImageHashes hashImageBytes(const std::vector<uint8_t>& image, SealedHelper* helper) {
    ImageHashes hashes;
    // Must come before contentOf, which is handed the SHA-1 set here.
    setStored(hashes, image);
    contentOf(image, hashes.sha1, helper, hashes);
    return hashes;
}

std::optional<ImageHashes> hashDisk(const DiskRef& disk, SealedHelper* helper) {
    if (disk.unpacked) {
        if (disk.unpacked->fault != DriveFault::none) return std::nullopt;
        return hashImageBytes(disk.unpacked->bytes, helper);
    }
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang the survey; fstat then
    // turns away whatever is not a regular file.
    const UniqueFd fd(::open(disk.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto size = static_cast<uint64_t>(info.st_size);
    // Bounds what may be loaded into memory further down.
    if (size > kLargestFluxBytes) return std::nullopt;
    FileSource file(fd.get(), size);
    uint8_t head[512] = {};
    if (!file.read(0, std::min<uint64_t>(size, sizeof head), head)) return std::nullopt;
    const Packing packing = packingOfFile(fd.get(), head, std::min<uint64_t>(size, sizeof head));
    // An archive's members are hashed as the stack unpacks them, never the archive whole.
    if (packing == Packing::archive) return std::nullopt;
    if (packing == Packing::none) return hashUnpackedFile(file, helper);
    std::vector<uint8_t> bytes(size);
    if (!file.read(0, bytes.size(), bytes.data())) return std::nullopt;
    // Only a gzip is left at this point. Its stored bytes are hashed first, so they are reported
    // even when it does not unpack.
    ImageHashes hashes;
    setStored(hashes, bytes);
    hashGzip(fd.get(), helper, hashes);
    return hashes;
}
