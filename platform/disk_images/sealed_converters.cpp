// SPDX-License-Identifier: MIT
#include "platform/disk_images/image_formats.h"
#include "platform/disk_images/sealed_helper.h"

ConverterTable standardConverters() {
    ConverterTable table{};
    table[static_cast<size_t>(ConverterKind::libdsk)] = convertWithLibdsk;
    return table;
}
