// SPDX-License-Identifier: MIT
#include "platform/disk_images/sealed_helper/converters.h"

#include <utility>

namespace {

// A disk a converter made whole, given from memory.
class WholeDisk : public OpenedDisk {
public:
    explicit WholeDisk(SectorImage sectors) : sectors_(std::move(sectors)) {}
    uint32_t sectorSize() const override { return sectors_.sectorSize(); }
    uint32_t sectorCount() const override { return sectors_.sectorCount(); }
    bool readSector(uint32_t index, uint8_t* out) override {
        // The index is widened before multiplying: with 512-byte sectors, sector 8388608 starts at
        // byte 4294967296, which 32 bits would wrap to 0.
        return sectors_.read(uint64_t{index} * sectors_.sectorSize(), sectors_.sectorSize(), out);
    }

private:
    SectorImage sectors_;
};

}  // namespace

Opening openedWhole(Conversion conversion) {
    if (!conversion.sectors) {
        // A conversion without sectors must not pass as success, since a fault of none promises a
        // disk.
        const DriveFault fault = conversion.fault == DriveFault::none ? DriveFault::generalFailure : conversion.fault;
        return Opening{fault, {}, std::move(conversion.reason)};
    }
    // The disk takes the sectors over and owns them.
    return Opening{DriveFault::none, std::make_unique<WholeDisk>(std::move(*conversion.sectors)), {}};
}
