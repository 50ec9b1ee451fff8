// SPDX-License-Identifier: MIT
// How long each ESC/P escape sequence is, so that sequences the virtual printer does not act on
// are skipped whole: their parameters are never printed as text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace escp {

struct EscapeLength {
    size_t header = 0;          // the command byte and its parameters, ESC not counted
    size_t data = 0;            // bytes of bit image or other data that follow the header
    size_t rleRasterBytes = 0;  // for run-length raster data: the decompressed size to skip
};

// seq holds the bytes after ESC received so far (at least the command byte). Returns nothing
// while more bytes are needed to know the length.
std::optional<EscapeLength> measureEscape(std::string_view seq);

}  // namespace escp
