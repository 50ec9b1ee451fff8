// SPDX-License-Identifier: MIT
// What a document keeps about the paper it was printed on, so that a later session carries on
// where the last one stopped (the next free cell of a label sheet, for one).
#pragma once

#include <cstddef>
#include <string>

namespace escp {

struct PaperRecord {
    std::string layout;    // the page placement's own name for the paper in use; empty: plain paper
    size_t cellsUsed = 0;  // labels already on the document's last page
    // Written out: this header is also built as C++17, for the files that include qpdf.
    bool operator==(const PaperRecord& other) const { return layout == other.layout && cellsUsed == other.cellsUsed; }
};

// The document holds something that is not this printer's, or is damaged: it is never replaced.
struct DocumentRefused {
    std::string reason;
};

}  // namespace escp
