// Writes the printed pages as a document: a vector PDF with a text layer, or one 300-dpi PNG
// per page (FILE.png, FILE-2.png, ...). Every file is replaced atomically.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/escp/page_model.h"

namespace escp {

enum class DocumentKind { pdf, png };

// By the name's extension, in any case.
std::optional<DocumentKind> documentKindOf(const std::string& path);

// The file of page index (0-based) of a PNG document.
std::string pngPagePath(const std::string& path, size_t index);

// No pages at all still give one blank sheet, so the document is never empty or invalid.
// Throws std::runtime_error when a file cannot be written.
void writePdfDocument(const std::vector<Page>& pages, const std::string& path);
// Pages before firstPage are left as they are on disk.
void writePngDocument(const std::vector<Page>& pages, const std::string& path, size_t firstPage = 0);

}  // namespace escp
