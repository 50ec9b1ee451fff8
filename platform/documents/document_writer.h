// SPDX-License-Identifier: MIT
// Writes the printed pages as a document: a vector PDF with a text layer, or one 300-dpi PNG
// per page (FILE.png, FILE-2.png, ...). Files are replaced atomically, a run's all together.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/documents/grey_png.h"
#include "platform/documents/png_pages.h"
#include "platform/escp/page_model.h"
#include "platform/paper/paper_record.h"
#include "platform/printer_target.h"

namespace escp {

// The sheets the pages fill: one more than the pages when the last line reaches across the
// perforation onto a sheet of its own; no pages at all still give one blank sheet, so that a
// document is never empty or invalid.
size_t sheetCount(const std::vector<Page>& pages);

// Throws std::runtime_error when a file cannot be written.
void writePdfDocument(const std::vector<Page>& pages, const std::string& path);
// The sheets from index first on, as a PDF in memory. typeSamplesFirst: a page of type samples
// (see drawTypeSamples) comes before them, which is not one of the document's sheets.
std::string renderPdfSheets(const std::vector<Page>& pages, size_t first, bool typeSamplesFirst = false);

// Where a run's PNG pages go: sheet i is file firstFile + i of the document; every page records
// the paper.
struct PngPlacement {
    size_t firstFile = 0;
    PaperRecord record;
    // Drawn under the first sheet: the page an earlier session left partly used. It must have
    // the sheet's size in pixels.
    const GreyPixels* underneath = nullptr;
};
// Sheets before firstPage are left as they are on disk; the others are written and then moved
// into place together, or none is.
void writePngDocument(const std::vector<Page>& pages, const std::string& path, size_t firstPage = 0,
                      const PngPlacement& placement = {});

}  // namespace escp
