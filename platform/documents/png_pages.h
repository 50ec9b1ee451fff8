// SPDX-License-Identifier: MIT
// How a PNG document is laid out on disk: one 300-dpi file a page, FILE.png, FILE-2.png, ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace escp {

inline constexpr int32_t kPngDotsPerInch = 300;
// A length on paper in the pixels of a PNG page.
int pngDotsOf(int32_t units);

// The file of page index (0-based) of a PNG document.
std::string pngPagePath(const std::string& path, size_t index);

// How many page files there are one after another from the first: found in a number of looks
// that grows with the logarithm of the count, not with the count.
size_t pngPageCount(const std::string& path);

}  // namespace escp
