// SPDX-License-Identifier: MIT
// Unpacks Magic Shadow Archiver images of Atari ST floppies: a header of big-endian words,
// then each track, side by side, stored as it stands or packed into runs of one byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/disk_images/unwrapped_sectors.h"

// The disk's sectors from track 0 on; none for bytes that do not start with an MSA header of
// a floppy's shape, damaged with the reason for an image that breaks its own layout.
UnwrappedSectors unwrapMsaImage(const uint8_t* data, size_t size);

// Whether the first bytes are such a header, so that an archive's MSA image is taken for a disk.
bool looksLikeMsaImage(const uint8_t* start, size_t length);
