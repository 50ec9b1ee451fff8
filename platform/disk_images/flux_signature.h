// SPDX-License-Identifier: MIT
// Telling a flux image from any other by its first bytes, and the larger limit one may unpack
// to; the decoding itself is flux/'s, and runs only in the sealed helper.
#pragma once

#include <cstddef>
#include <cstdint>

// A flux image keeps every revolution of every track: a few hundred megabytes may still be
// one floppy.
constexpr uint64_t kLargestFluxBytes = uint64_t{256} << 20;

bool isHfe(const uint8_t* data, size_t size);
// The later HFE version ("HXCHFEV3"), whose tracks carry opcodes the decoder does not know.
bool isHfeVersion3(const uint8_t* data, size_t size);
bool isScp(const uint8_t* data, size_t size);

// True for a file that says it is a flux image (its first bytes).
bool isFluxImage(const uint8_t* head, size_t length);

// The most an image that begins with these bytes may unpack to: a flux image's own limit, any
// other the largest sector image's.
uint64_t largestUnpackedBytes(const uint8_t* head, size_t length);
