// SPDX-License-Identifier: MIT
// Where a cross-reference section says an object of a PDF file is.
#pragma once

#include <cstdint>

namespace escp {

// Type 1: at an offset of the file; type 2: the index-th object of an object stream; type 0:
// nowhere (a free number).
struct PdfEntry {
    int type = 0;
    uint64_t where = 0;  // the offset, or the object stream's number
    uint64_t index = 0;  // within the object stream
};

}  // namespace escp
