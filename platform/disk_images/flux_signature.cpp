// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux_signature.h"

#include <cstring>

#include "platform/disk_images/sector_image.h"

// Matches a file's first bytes against three signatures and picks the unpacking limit from the
// result. Each check tests the length before comparing, so a short or empty buffer matches nothing
// and memcmp stays inside it.
bool isHfe(const uint8_t* data, size_t size) { return size >= 8 && std::memcmp(data, "HXCPICFE", 8) == 0; }

bool isHfeVersion3(const uint8_t* data, size_t size) { return size >= 8 && std::memcmp(data, "HXCHFEV3", 8) == 0; }

bool isScp(const uint8_t* data, size_t size) { return size >= 3 && std::memcmp(data, "SCP", 3) == 0; }

bool isFluxImage(const uint8_t* head, size_t length) {
    return isHfe(head, length) || isHfeVersion3(head, length) || isScp(head, length);
}

uint64_t largestUnpackedBytes(const uint8_t* head, size_t length) {
    return isFluxImage(head, length) ? kLargestFluxBytes : kLargestDiskBytes;
}
