// SPDX-License-Identifier: MIT
#include "platform/documents/sheets.h"

#include "platform/documents/page_renderer.h"

namespace escp {

// pages is kept by reference and must outlive this object.
Sheets::Sheets(const std::vector<Page>& pages) : pages_(pages) {
    if (pages_.empty()) {
        // The single sheet is then extra_ with its default size.
        count_ = 1;
    } else {
        count_ = pages_.size() + (overflowsPage(pages_.back()) ? 1 : 0);
        extra_.length = pages_.back().length;
        extra_.width = pages_.back().width;
    }
}

}  // namespace escp
