// SPDX-License-Identifier: MIT
#include "host/catalogue/catalogue_row.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437/cp437_unicode.h"
#include "platform/file_systems/disk_system.h"

namespace {

// A host path need not be UTF-8; the catalogue's formats must be.
std::string wellFormedUtf8(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = cp437::utf8SequenceLength(text, at);
        // Only the one bad byte is replaced, and the next is tried afresh as the start of a
        // character: 'a', FF, 'b' becomes 'a', U+FFFD, 'b'.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

}  // namespace

std::string isoDateOf(uint16_t dosDate) {
    char text[16];
    // The year since 1980 is in the top seven bits, the month in the next four and the day in the
    // low five: 0x1947 gives 12, 10 and 7, so 1992-10-07.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", 1980 + (dosDate >> 9), (dosDate >> 5) & 15, dosDate & 31);
    return text;
}

CatalogueRow catalogueRowOf(const std::string& source, const DiskListing& listing) {
    CatalogueRow row{wellFormedUtf8(source), {}, diskSystemName(listing.system), DiskSummary{}, {}};
    if (listing.hasLabel) {
        std::string label = listing.label;
        // For a label of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole
        // label is erased.
        label.erase(label.find_last_not_of(' ') + 1);
        row.label = cp437::utf8OfCp437(label);
    }
    DiskSummary& summary = *row.summary;
    summary.files = listing.entries.size();
    summary.bytesFree = listing.freeBytes;
    uint16_t newest = 0;
    for (const DirectoryEntry& entry : listing.entries) {
        summary.bytesUsed += entry.size;
        // With the year in the highest bits, packed dates compare as numbers in calendar order.
        // Zero is left to mean no date.
        newest = std::max(newest, entry.date);
    }
    // A disk whose system keeps no dates (CP/M, a C64's) has no newest one.
    if (newest != 0) summary.newest = isoDateOf(newest);
    return row;
}

CatalogueRow unreadDiskRow(const std::string& source, const std::string& reason) {
    // The absent summary is what marks the disk as unread.
    return CatalogueRow{wellFormedUtf8(source), {}, {}, std::nullopt, wellFormedUtf8(reason)};
}
