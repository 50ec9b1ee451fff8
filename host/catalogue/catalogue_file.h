// SPDX-License-Identifier: MIT
// A catalogue file of one of the three formats, added to in place: each row costs its own
// bytes, however many rows the file holds. Sessions that add to one file at once take turns
// under a lock on it; one that finds the file is no catalogue any more leaves it alone.
#pragma once

#include <string>
#include <vector>

#include "host/catalogue/catalogue_formats.h"

// Why the file cannot take rows (not a file, or not a catalogue of the format: "box.csv is not
// one of quorvex's CSV catalogues; it is left alone"); empty when it can, or is not there
// yet. Reads its first and last bytes only.
std::string catalogueFileRefusal(const std::string& path, CatalogueFormat format);
// The rows added after the file's own (the file made when it is not there); the reason when
// they could not be, empty when they were.
std::string addCatalogueRows(const std::string& path, CatalogueFormat format, const std::vector<CatalogueRow>& rows);
