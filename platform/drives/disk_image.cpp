// SPDX-License-Identifier: MIT
#include "platform/drives/disk_image.h"

#include <unistd.h>

#include <cctype>
#include <string>

#include "platform/disk_images/archive_stream.h"
#include "platform/disk_images/byte_source.h"
#include "platform/disk_images/flux_signature.h"
#include "platform/disk_images/packed_image.h"
#include "platform/disk_images/sector_containers.h"
#include "platform/disk_images/sector_image.h"
#include "platform/drives/fat_volume.h"
#include "platform/drives/foreign_drive.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/file_systems/foreign_disk.h"

namespace {

// Finds the FAT directory in an image file by trying the cheapest reading first. readDiskImage
// looks at the first bytes to tell flux, archive, gzip and plain files apart. A plain file is read
// in place, and only one that is not FAT is loaded and handed to the sealed helper; unpacked bytes
// take the same steps in memory through readImageBytes. Reasons for failure become exit notes
// under the name from packedSourceName, while the fault itself travels back in the DriveReading.
// This struct carries the call's arguments by reference, so it must not outlive them.
struct ImageReading {
    const std::string& member;
    const std::string& hostPath;
    const std::vector<std::string>& directoryPath;
    SealedHelper& helper;
};

// Folds the case of name only, so extension has to be given in lower case.
bool endsWith(const std::string& name, const char* extension) {
    const size_t length = std::char_traits<char>::length(extension);
    if (name.size() < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - length + i])) != extension[i]) return false;
    return true;
}

// A disk that is not FAT may be another computer's, and so may one whose boot sector is
// blank, as a Macintosh disk's is when it starts no system; reading keeps FAT's fault when it
// is none of theirs either. False when no other system knows the disk.
bool readForeign(const ImageReading& where, ByteSource& disk, DriveReading& reading) {
    if (reading.fault != DriveFault::invalidMedia && reading.fault != DriveFault::generalFailure) return false;
    const ForeignReading foreign = readForeignDisk(disk);
    if (foreign.verdict == ForeignVerdict::notThisSystem) return false;
    if (foreign.verdict == ForeignVerdict::damaged) {
        addExitNote(packedSourceName(where.hostPath, where.member) + ": " + foreign.reason);
        reading = driveFault(DriveFault::generalFailure);
    } else {
        reading = listForeignDisk(foreign.disk, where.directoryPath);
    }
    return true;
}

// An image read through the sealed helper: one in libdsk's formats, or a flux image; a
// helper's failure is the image's reason on standard error. A file called a flux image that
// no reader knows is told why, since it was meant as one.
DriveReading readConverted(const ImageReading& where, OpenedImage opened) {
    const std::string source = packedSourceName(where.hostPath, where.member);
    std::string reason = opened.reason;
    DriveReading reading = driveFault(opened.fault);
    if (opened.disk) {
        reading = readFatVolume(*opened.disk, where.directoryPath);
        readForeign(where, *opened.disk, reading);
        reason = opened.disk->failure();
    } else if (opened.fault == DriveFault::invalidMedia && (endsWith(source, ".scp") || endsWith(source, ".hfe"))) {
        reason = "not a flux image (neither HFE nor SCP)";
    }
    if (!reason.empty()) addExitNote(source + ": " + reason);
    return reading;
}

// Sectors as they stand: a FAT disk, another computer's, or one in libdsk's formats.
DriveReading readSectors(const ImageReading& where, const std::vector<uint8_t>& image) {
    MemorySource raw(image.data(), image.size());
    DriveReading reading = readFatVolume(raw, where.directoryPath);
    if (readForeign(where, raw, reading) || reading.fault != DriveFault::invalidMedia) return reading;
    return readConverted(where, where.helper.open(ConverterKind::libdsk, image));
}

// Sectors wrapped in a container of their own are unwrapped first; otherwise, with
// fallback, the bytes go on as they stand. True when the container decided the reading.
bool readContainer(const ImageReading& where, const std::vector<uint8_t>& image, DriveReading& reading) {
    const UnwrappedSectors unwrapped = unwrapSectorContainer(image.data(), image.size());
    if (unwrapped.verdict == ContainerVerdict::none) return false;
    if (unwrapped.verdict == ContainerVerdict::damaged) {
        addExitNote(packedSourceName(where.hostPath, where.member) + ": " + unwrapped.reason);
        reading = driveFault(DriveFault::generalFailure);
    } else {
        reading = readSectors(where, unwrapped.sectors);
    }
    return true;
}

// A disk that is not FAT as it stands may be a FAT disk inside a sector-image format; a flux
// image is known by its signature alone.
DriveReading readImageBytes(const ImageReading& where, const std::vector<uint8_t>& image) {
    if (isFluxImage(image.data(), image.size()))
        return readConverted(where, where.helper.open(ConverterKind::flux, image));
    DriveReading reading;
    if (readContainer(where, image, reading)) return reading;
    return readSectors(where, image);
}

// A member unpacked as far as it is read: a flux image or a sector container (each known by
// its first bytes) is taken whole, as is one in libdsk's formats; sectors as they stand are
// read as the readers ask. What the archive could not give is the member's reason, as it would
// have been had the member been unpacked whole.
DriveReading readMemberAsRead(const ImageReading& where, MemberBytes& member) {
    const std::vector<uint8_t>& head = member.head();
    const bool asAWhole = isFluxImage(head.data(), head.size()) || mayBeSectorContainer(head.data(), head.size());
    DriveReading reading;
    if (!asAWhole) {
        reading = readFatVolume(member, where.directoryPath);
        if (member.failure().empty()) {
            const bool decided = readForeign(where, member, reading);
            if (member.failure().empty() && (decided || reading.fault != DriveFault::invalidMedia)) return reading;
        }
    }
    const std::vector<uint8_t>* whole = member.failure().empty() ? member.whole() : nullptr;
    if (whole == nullptr) {
        addExitNote(packedSourceName(where.hostPath, where.member) + ": " + member.failure());
        return driveFault(DriveFault::generalFailure);
    }
    if (asAWhole) return readImageBytes(where, *whole);
    return readConverted(where, where.helper.open(ConverterKind::libdsk, *whole));
}

bool readWhole(int fd, uint64_t size, std::vector<uint8_t>& out) {
    // Allocates the full size at once, so callers compare size with a limit before they call.
    out.resize(size);
    FileSource file(fd, size);
    return file.read(0, size, out.data());
}

// The member of that name, or the first disk of the archive for an empty name, in one pass.
PackedMember archiveMember(int fd, const std::string& name) {
    PackedMember none;
    // Stands for an archive that does not open as well as for a member that is not found; only the
    // second also carries the stream's reason.
    none.fault = DriveFault::generalFailure;
    const auto stream = ArchiveStream::open(fd);
    if (!stream) return none;
    // Stops at the first match, so later disks in the archive are not unpacked.
    while (stream->findNextDisk())
        if (name.empty() || stream->foundName() == name) return stream->readFound();
    none.reason = stream->stopReason();
    return none;
}

}  // namespace

std::string packedSourceName(const std::string& hostPath, const std::string& member) {
    return member.empty() ? hostPath : hostPath + ":" + member;
}

DriveReading readPackedMember(const PackedMember& member, const std::string& hostPath,
                              const std::vector<std::string>& directoryPath, SealedHelper& helper) {
    if (!member.reason.empty()) addExitNote(packedSourceName(hostPath, member.name) + ": " + member.reason);
    if (member.fault != DriveFault::none) return driveFault(member.fault);
    const ImageReading where{member.name, hostPath, directoryPath, helper};
    if (member.unpackedAsRead) return readMemberAsRead(where, *member.unpackedAsRead);
    return readImageBytes(where, member.bytes);
}

DriveReading readDiskImage(int fd, uint64_t size, const std::string& member, const std::string& hostPath,
                           const std::vector<std::string>& directoryPath, SealedHelper& helper) {
    const ImageReading where{member, hostPath, directoryPath, helper};
    uint8_t head[512] = {};
    FileSource file(fd, size);
    const size_t headLength = static_cast<size_t>(std::min<uint64_t>(size, sizeof head));
    if (!file.read(0, headLength, head)) return driveFault(DriveFault::generalFailure);
    const Packing packing = packingOfFile(fd, head, headLength);
    if (packing == Packing::none && isFluxImage(head, headLength)) {
        if (size > kLargestFluxBytes) {
            addExitNote(hostPath + ": more than " + std::to_string(kLargestFluxBytes >> 20) +
                        " MiB, too large for a flux image of a floppy");
            return driveFault(DriveFault::generalFailure);
        }
        return readConverted(where, helper.open(ConverterKind::flux, fd, size));
    }
    if (packing == Packing::none) {
        DriveReading reading = readFatVolume(file, directoryPath);
        if (readForeign(where, file, reading) || reading.fault != DriveFault::invalidMedia) return reading;
        if (size > kLargestDiskBytes) return reading;
        std::vector<uint8_t> image;
        if (!readWhole(fd, size, image)) return driveFault(DriveFault::generalFailure);
        if (readContainer(where, image, reading)) return reading;
        return readConverted(where, helper.open(ConverterKind::libdsk, image));
    }
    if (packing == Packing::archive)
        return readPackedMember(archiveMember(fd, member), hostPath, directoryPath, helper);
    const Unpacked unpacked = unpackGzip(fd);
    if (!unpacked.reason.empty()) addExitNote(hostPath + ": " + unpacked.reason);
    if (unpacked.fault != DriveFault::none) return driveFault(unpacked.fault);
    return readImageBytes(where, unpacked.bytes);
}
