// SPDX-License-Identifier: MIT
// The catalogue's three file formats, each with the columns source, label, files, bytes_used,
// bytes_free, newest and error: CSV (RFC 4180), JSON Lines, and one self-contained HTML page.
#pragma once

#include <optional>
#include <string>

#include "host/catalogue/record/catalogue_row.h"

enum class CatalogueFormat { csv, jsonl, html };

// From the file name's extension (.csv, .jsonl, .html or .htm, any case); none for another.
std::optional<CatalogueFormat> catalogueFormatOf(const std::string& path);

// The text of a catalogue that holds no disk yet.
std::string emptyCatalogue(CatalogueFormat format);
// Whether an existing file's text is a catalogue of the format that rows can be added to; an
// empty file is one.
bool isCatalogue(CatalogueFormat format, const std::string& text);
// The catalogue's text with the row added after the others.
std::string withRowAdded(CatalogueFormat format, const std::string& text, const CatalogueRow& row);
