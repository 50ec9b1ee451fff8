// SPDX-License-Identifier: MIT
#include "platform/disk_images/sealed_helper/standard_converters.h"

#include <utility>

#include "platform/disk_images/flux/flux_image.h"
#include "platform/disk_images/sealed_helper/image_formats.h"

namespace {

Conversion convertFluxImage(ImageBytes image) {
    FluxDecoding decoded = decodeFluxImage(image.data(), image.size());
    if (!decoded.sectors) return Conversion{DriveFault::generalFailure, std::nullopt, decoded.reason};
    return Conversion{DriveFault::none, std::move(decoded.sectors), {}};
}

}  // namespace

ConverterTable standardConverters() {
    ConverterTable table{};
    table[static_cast<size_t>(ConverterKind::libdsk)] = openWithLibdsk;
    table[static_cast<size_t>(ConverterKind::flux)] = wholeImageConverter<convertFluxImage>;
    return table;
}
