// SPDX-License-Identifier: MIT
// Flux images from outside (HFE, SCP): the whole decoder, then the directory of the disk it
// gave; and the same disk opened to be decoded a track at a time, read as the FAT reader asks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/disk_images/flux/flux_disk.h"
#include "platform/disk_images/flux/flux_image.h"
#include "platform/drives/fat_volume.h"

namespace {

class OnDemandSource : public ByteSource {
public:
    explicit OnDemandSource(FluxDisk& disk) : disk_(disk) {}
    uint64_t size() const override { return uint64_t{disk_.sectorSize()} * disk_.sectorCount(); }
    bool read(uint64_t offset, size_t length, uint8_t* out) override {
        if (offset > size() || length > size() - offset) return false;
        std::unique_ptr<uint8_t[]> sector(new uint8_t[disk_.sectorSize()]);
        for (uint64_t at = offset; at < offset + length;) {
            const uint64_t index = at / disk_.sectorSize(), within = at % disk_.sectorSize();
            if (!disk_.readSector(static_cast<uint32_t>(index), sector.get())) return false;
            const size_t piece =
                static_cast<size_t>(std::min<uint64_t>(disk_.sectorSize() - within, offset + length - at));
            std::copy_n(sector.get() + within, piece, out + (at - offset));
            at += piece;
        }
        return true;
    }

private:
    FluxDisk& disk_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FluxDecoding decoded = decodeFluxImage(data, size);
    if (decoded.sectors) readFatVolume(*decoded.sectors);
    FluxDisk::Opening opened = FluxDisk::open(data, size);
    if (opened.disk) {
        OnDemandSource disk(*opened.disk);
        readFatVolume(disk);
    }
    return 0;
}
