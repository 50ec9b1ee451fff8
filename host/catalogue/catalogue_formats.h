// SPDX-License-Identifier: MIT
// The catalogue's three file formats, each with the columns source, system, label, files,
// bytes_used, bytes_free, newest, labelled_at and error: CSV (RFC 4180), JSON Lines, and one
// self-contained HTML page whose rows list each disk's files and whose end holds the totals.
// A row is added in O(row): appended to CSV and JSON Lines, written over the page's end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/catalogue/record/catalogue_row.h"

enum class CatalogueFormat { csv, jsonl, html };

// "CSV", "JSON Lines", "HTML".
const char* catalogueFormatName(CatalogueFormat format);
// From the file name's extension (.csv, .jsonl, .html or .htm, any case); none for another.
std::optional<CatalogueFormat> catalogueFormatOf(const std::string& path);

// The text of a catalogue that holds no disk yet.
std::string emptyCatalogue(CatalogueFormat format);
// Whether an existing file's text is a catalogue of the format that rows can be added to; an
// empty file is one.
bool isCatalogue(CatalogueFormat format, const std::string& text);
// The catalogue's text with the row added after the others.
std::string withRowAdded(CatalogueFormat format, const std::string& text, const CatalogueRow& row);

// A whole catalogue of these rows, as an export writes it at once.
std::string wholeCatalogue(CatalogueFormat format, const std::vector<CatalogueRow>& rows);
// The text a row adds: a CSV or JSON line, or the page's table row.
std::string rowText(CatalogueFormat format, const CatalogueRow& row);
// A CSV catalogue of an earlier version (no system, no labelled_at) keeps its columns.
bool isOlderCsvCatalogue(const std::string& head);
std::string olderCsvLine(const CatalogueRow& row);
// Whether a file's first bytes are a catalogue's of the format (its header, its first object
// or its page head).
bool hasCatalogueHead(CatalogueFormat format, const std::string& head);

// The page's end: the totals below the table, then the close of the page.
struct HtmlTotals {
    uint64_t disks = 0, unread = 0, files = 0, bytesUsed = 0, bytesFree = 0;
};
std::string htmlEnd(const HtmlTotals& totals);
// The totals of an end htmlEnd wrote; none for any other text.
std::optional<HtmlTotals> htmlTotalsOf(const std::string& end);
void addToTotals(HtmlTotals& totals, const CatalogueRow& row);
