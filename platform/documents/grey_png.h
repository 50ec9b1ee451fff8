// SPDX-License-Identifier: MIT
// A PNG writer for printed paper: 8-bit grey, mostly white. It favours speed over the last
// bytes of size (Up filter, run-length deflate) and records the resolution, so viewers and
// printers know the page's physical size.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace escp {

struct GreyImage {
    const unsigned char* pixels;  // 0 black .. 255 white
    int width;
    int height;
    int stride;  // bytes from one row to the next
    int dotsPerInch;
};

// Grey pixels held apart from any surface, one byte each, row after row.
struct GreyPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// A tEXt chunk: a Latin-1 keyword of 1 to 79 characters and its text.
struct PngText {
    std::string key;
    std::string value;
};

// Throws std::runtime_error when the stream does not take the bytes.
void writeGreyPng(std::FILE* out, const GreyImage& image, const std::vector<PngText>& texts = {});

}  // namespace escp
