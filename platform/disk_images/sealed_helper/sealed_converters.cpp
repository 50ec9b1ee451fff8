// SPDX-License-Identifier: MIT
#include <utility>

#include "platform/disk_images/flux/flux_image.h"
#include "platform/disk_images/sealed_helper/image_formats.h"
#include "platform/disk_images/sealed_helper/sealed_helper.h"

namespace {

// A disk a converter made whole, given from memory.
class WholeDisk : public OpenedDisk {
public:
    explicit WholeDisk(SectorImage sectors) : sectors_(std::move(sectors)) {}
    uint32_t sectorSize() const override { return sectors_.sectorSize(); }
    uint32_t sectorCount() const override { return sectors_.sectorCount(); }
    // The index is widened before multiplying: sector 8388608 of 512 bytes starts at 4294967296,
    // which would wrap to 0 in 32 bits. A false result becomes kSectorUnreadable in the helper's
    // answer.
    bool readSector(uint32_t index, uint8_t* out) override {
        return sectors_.read(uint64_t{index} * sectors_.sectorSize(), sectors_.sectorSize(), out);
    }

private:
    SectorImage sectors_;
};

Conversion convertFluxImage(ImageBytes image) {
    FluxDecoding decoded = decodeFluxImage(image.data(), image.size());
    if (!decoded.sectors) return Conversion{DriveFault::generalFailure, std::nullopt, decoded.reason};
    return Conversion{DriveFault::none, std::move(decoded.sectors), {}};
}

}  // namespace

// Keeps the rule that an Opening without a disk carries a fault: a conversion with no sectors that
// still says none is turned into generalFailure.
Opening openedWhole(Conversion conversion) {
    if (!conversion.sectors) {
        const DriveFault fault = conversion.fault == DriveFault::none ? DriveFault::generalFailure : conversion.fault;
        return Opening{fault, {}, std::move(conversion.reason)};
    }
    return Opening{DriveFault::none, std::make_unique<WholeDisk>(std::move(*conversion.sectors)), {}};
}

ConverterTable standardConverters() {
    // Starts with every entry empty, so a kind left without a converter compares equal to nullptr,
    // and Service::open answers it with a fault instead of calling it.
    ConverterTable table{};
    table[static_cast<size_t>(ConverterKind::libdsk)] = openWithLibdsk;
    table[static_cast<size_t>(ConverterKind::flux)] = wholeImageConverter<convertFluxImage>;
    return table;
}
