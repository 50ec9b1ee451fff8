// SPDX-License-Identifier: MIT
// A PNG document as found on disk: its pages FILE.png, FILE-2.png, ... and what the last one
// records about the paper.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/documents/grey_png.h"
#include "platform/paper/paper_record.h"

namespace escp {

inline constexpr const char* kPngLayoutKey = "Quorvex-Layout";
inline constexpr const char* kPngCellsKey = "Quorvex-Cells";

struct PngDocument {
    size_t pages = 0;
    PaperRecord record;  // of the last page
};

// The pages there are, one after the other from FILE.png on. Throws DocumentRefused when the
// last of them is not a page of this printer or is damaged (the others are not read).
PngDocument readPngDocument(const std::string& path);

// The pixels of a page image of width x height; nothing when the file cannot be read as one,
// or its header gives another size (which is not decoded, however large it claims to be).
std::optional<GreyPixels> readPngPixels(const std::string& path, int width, int height);

// A file that this printer wrote as a page (false for a missing or foreign file).
bool isPrinterPng(const std::string& path);

}  // namespace escp
