// SPDX-License-Identifier: MIT
// The converters a sealed helper runs: what each makes of an image from outside (a disk whose
// sectors are then read, or a fault and its reason) and the table the helper is built with.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/disk_images/drive_fault.h"
#include "platform/disk_images/sector_image.h"

// What a converter made of a whole image: its sectors, or a fault (invalidMedia when it does
// not know the image) and for anything but that a reason for the user.
struct Conversion {
    DriveFault fault = DriveFault::generalFailure;
    std::optional<SectorImage> sectors;
    std::string reason;
};

// Inside the helper: a disk a converter opened, whose sectors the program then asks for.
class OpenedDisk {
public:
    virtual ~OpenedDisk() = default;
    virtual uint32_t sectorSize() const = 0;
    virtual uint32_t sectorCount() const = 0;
    // False for a sector the image does not give.
    virtual bool readSector(uint32_t index, uint8_t* out) = 0;
    // Sectors before this one come without further work; one past it may cost far more (the
    // whole image read), so the helper gives those only when the program asks for them first.
    virtual uint32_t sectorsAtHand() const { return sectorCount(); }
    // The same for a disk whose sectors come to hand in any order (a track at a time).
    virtual bool atHand(uint32_t index) const { return index < sectorsAtHand(); }
};

struct Opening {
    DriveFault fault = DriveFault::generalFailure;  // none exactly when there is a disk
    std::unique_ptr<OpenedDisk> disk;
    std::string reason;
};

// The converters a helper knows; each is a plain function run inside the sealed helper. The
// image it is given stays in place until the disk it opened is closed.
enum class ConverterKind : uint8_t { libdsk, flux };
constexpr size_t kConverterKinds = 2;
// The bytes of an image where they lie: in the helper, the file the program handed it over in.
using ImageBytes = std::span<const uint8_t>;
using Converter = Opening (*)(ImageBytes image);
using ConverterTable = std::array<Converter, kConverterKinds>;  // nullptr: none of that kind

// A converter that decodes the whole image at once (a pure function) as a Converter:
// wholeImageConverter<decodeFoo> is one for the table.
Opening openedWhole(Conversion conversion);
template <Conversion (*decode)(ImageBytes)>
Opening wholeImageConverter(ImageBytes image) {
    return openedWhole(decode(image));
}
