// SPDX-License-Identifier: MIT
#include "platform/drives/disk_sectors.h"

#include <algorithm>
#include <cstring>

#include "platform/disk_images/byte_source.h"
#include "platform/disk_images/flux_signature.h"
#include "platform/disk_images/sector_containers.h"
#include "platform/drives/fat_volume.h"
#include "platform/file_systems/foreign_disk.h"

namespace {

constexpr size_t kChunkBytes = 64 * 1024;

// Every sector of the converted disk, a chunk at a time; a chunk that fails is read again a
// sector at a time so that only the unreadable sectors are zeros.
std::vector<uint8_t> everySector(HelperDisk& disk) {
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(disk.size(), kLargestDiskBytes)));
    const size_t sectorBytes = disk.sectorCount() == 0 ? 512 : static_cast<size_t>(disk.size() / disk.sectorCount());
    for (size_t at = 0; at < bytes.size(); at += kChunkBytes) {
        const size_t length = std::min(kChunkBytes, bytes.size() - at);
        if (disk.read(at, length, bytes.data() + at)) continue;
        for (size_t sector = at; sector < at + length; sector += sectorBytes) {
            const size_t part = std::min(sectorBytes, at + length - sector);
            if (!disk.read(sector, part, bytes.data() + sector)) std::memset(bytes.data() + sector, 0, part);
        }
    }
    return bytes;
}

DiskSectors converted(ConverterKind kind, const std::vector<uint8_t>& image, SealedHelper* helper) {
    if (helper == nullptr) return {};
    OpenedImage opened = helper->open(kind, image);
    if (!opened.disk) return {};
    return DiskSectors{SectorsFound::converted, everySector(*opened.disk)};
}

}  // namespace

// As the drive decides: a disk FAT or another system's reader knows is read as it stands.
bool readsAsItStands(ByteSource& image) {
    if (readFatVolume(image).fault != DriveFault::invalidMedia) return true;
    return readForeignDisk(image).verdict != ForeignVerdict::notThisSystem;
}

DiskSectors diskSectorsOf(const std::vector<uint8_t>& image, SealedHelper* helper) {
    if (isFluxImage(image.data(), image.size())) return converted(ConverterKind::flux, image, helper);
    UnwrappedSectors unwrapped = unwrapSectorContainer(image.data(), image.size());
    if (unwrapped.verdict == ContainerVerdict::damaged) return {};
    if (unwrapped.verdict != ContainerVerdict::none)
        return DiskSectors{SectorsFound::unwrapped, std::move(unwrapped.sectors)};
    MemorySource raw(image.data(), image.size());
    if (readsAsItStands(raw)) return DiskSectors{SectorsFound::asStored, {}};
    return converted(ConverterKind::libdsk, image, helper);
}
