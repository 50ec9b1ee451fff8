// SPDX-License-Identifier: MIT
// Raw printer bytes in a file named like a picture or a document: told at the way out, since
// nothing that opens such files would show the labels.
#pragma once

#include <string>

// The note for a raw file's path, empty unless its extension is a picture's or a document's
// (.jpg, .gif, .tiff, .doc, .html, ...). The names raw bytes usually get (.prn, .bin, .raw,
// .escp, none at all) and any extension not known here are left alone.
std::string rawDocumentNameNote(const std::string& path);
