// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/flux_image.h"
#include "platform/disk_images/image_formats.h"
#include "platform/disk_images/sealed_helper.h"

namespace {

Conversion convertFluxImage(const std::vector<uint8_t>& image) {
    FluxDecoding decoded = decodeFluxImage(image.data(), image.size());
    // A failed decoding always reports generalFailure, never invalidMedia, and hands on the
    // decoder's own reason.
    if (!decoded.sectors) return Conversion{DriveFault::generalFailure, std::nullopt, decoded.reason};
    return Conversion{DriveFault::none, std::move(decoded.sectors), {}};
}

}  // namespace

ConverterTable standardConverters() {
    // The braces set each slot to nullptr, so a kind not assigned below counts as having no
    // converter.
    ConverterTable table{};
    table[static_cast<size_t>(ConverterKind::libdsk)] = convertWithLibdsk;
    table[static_cast<size_t>(ConverterKind::flux)] = convertFluxImage;
    return table;
}
