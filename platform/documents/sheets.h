// SPDX-License-Identifier: MIT
// The sheets a document draws the printed pages on: at least one, and one more when the last
// line reaches across the perforation onto a page that has nothing else yet.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/escp/page_model.h"

namespace escp {

// The printer's units in PostScript points, the unit of PDF, PostScript and SVG pages.
inline constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;

class Sheets {
public:
    explicit Sheets(const std::vector<Page>& pages);
    size_t size() const { return count_; }
    const Page& operator[](size_t i) const { return i < pages_.size() ? pages_[i] : extra_; }
    // The sheet before i, whose last line may reach onto sheet i; none before the first.
    const Page* before(size_t i) const { return i > 0 ? &(*this)[i - 1] : nullptr; }

private:
    const std::vector<Page>& pages_;
    Page extra_;
    size_t count_ = 0;
};

}  // namespace escp
