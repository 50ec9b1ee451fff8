// SPDX-License-Identifier: MIT
// The printed pages at true size as PostScript, EPS or SVG: the sheets a PDF of the same pages
// has, drawn in the same way, each on white paper of its sheet's size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/escp/page_model.h"
#include "platform/printer_target.h"

namespace escp {

// Every sheet (see Sheets), one page each, in one PostScript document. shownPath names the
// document in errors; throws std::runtime_error when cairo fails.
std::string renderPostScript(const std::vector<Page>& pages, const std::string& shownPath);
// The sheet of that index alone, as an EPS file or an SVG image (kind eps or svg).
std::string renderVectorSheet(const std::vector<Page>& pages, size_t sheet, DocumentKind kind,
                              const std::string& shownPath);

}  // namespace escp
