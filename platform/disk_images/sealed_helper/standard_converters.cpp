// SPDX-License-Identifier: MIT
#include "platform/disk_images/sealed_helper/standard_converters.h"

#include <utility>

#include "platform/disk_images/flux/flux_disk.h"
#include "platform/disk_images/sealed_helper/image_formats.h"

namespace {

// A flux image's disk, each track decoded when the program first asks for one of its sectors.
class FluxOpenedDisk : public OpenedDisk {
public:
    // Takes over the disk, which must not be null: the methods below use it unchecked, so
    // openFluxImage tests it first.
    explicit FluxOpenedDisk(std::unique_ptr<FluxDisk> disk) : disk_(std::move(disk)) {}
    uint32_t sectorSize() const override { return disk_->sectorSize(); }
    uint32_t sectorCount() const override { return disk_->sectorCount(); }
    bool readSector(uint32_t index, uint8_t* out) override { return disk_->readSector(index, out); }
    bool atHand(uint32_t index) const override { return disk_->atHand(index); }

private:
    std::unique_ptr<FluxDisk> disk_;
};

Opening openFluxImage(ImageBytes image) {
    FluxDisk::Opening opened = FluxDisk::open(image.data(), image.size());
    // Without a disk the decoder's own reason is moved into the answer, so the caller learns why
    // the image was refused.
    if (!opened.disk) return Opening{DriveFault::generalFailure, {}, std::move(opened.reason)};
    return Opening{DriveFault::none, std::make_unique<FluxOpenedDisk>(std::move(opened.disk)), {}};
}

}  // namespace

ConverterTable standardConverters() {
    // The braces value-initialise the slots, so a kind that gets no converter below is left empty
    // rather than undefined. The enum's value is the index into the table.
    ConverterTable table{};
    table[static_cast<size_t>(ConverterKind::libdsk)] = openWithLibdsk;
    table[static_cast<size_t>(ConverterKind::flux)] = openFluxImage;
    return table;
}
