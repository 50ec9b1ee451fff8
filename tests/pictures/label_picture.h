// SPDX-License-Identifier: MIT
// A picture of one printed label: the part of a 300-dpi page the virtual printer drew that
// holds ink, with a small white margin, scaled down to 200 dpi.
#pragma once

#include <string>

namespace pictures {

constexpr int kPageDotsPerInch = 300;
constexpr int kPictureDotsPerInch = 200;
// White around the ink, in the page's dots.
constexpr int kMarginDots = 15;

// Throws std::runtime_error when the page cannot be read, holds no ink, or the PNG cannot be
// written.
void writeLabelPicture(const std::string& pagePngPath, const std::string& pngPath);

}  // namespace pictures
