// SPDX-License-Identifier: MIT
#include "host/catalogue/record/catalogue_row.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/cp437/cp437_unicode.h"

// Builds the catalogue row for one disk, either from its listing or from the reason it could not
// be read. Both ways pass host text through the UTF-8 repair, which replaces a bad byte with
// U+FFFD and tries again at the next one, and stamp the row with the current UTC time. The date
// helpers unpack DOS's packed fields into text that sorts by time.
std::string wellFormedUtf8(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = cp437::utf8SequenceLength(text, at);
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

std::string isoDateOf(uint16_t dosDate) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", 1980 + (dosDate >> 9), (dosDate >> 5) & 15, dosDate & 31);
    return text;
}

std::string isoDateTimeOf(uint16_t dosDate, uint16_t dosTime) {
    char text[16];
    // DOS keeps seconds in steps of two, hence the doubling. 0x73C0 gives 14, 30 and 0, so "
    // 14:30:00", whose leading blank separates it from the date.
    std::snprintf(text, sizeof text, " %02d:%02d:%02d", dosTime >> 11, (dosTime >> 5) & 63, (dosTime & 31) * 2);
    return isoDateOf(dosDate) + text;
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

CatalogueRow catalogueRowOf(const std::string& source, const DiskListing& listing) {
    CatalogueRow row;
    row.source = wellFormedUtf8(source);
    row.system = diskSystemName(listing.system);
    row.labelledAt = utcNow();
    if (listing.hasLabel) {
        std::string label = listing.label;
        // A label of blanks alone gives npos, which wraps to 0 when one is added, so nothing of it
        // is left.
        label.erase(label.find_last_not_of(' ') + 1);
        row.label = cp437::utf8OfCp437(label);
    }
    // The summary is created even for a disk without entries, to tell a disk with 0 files from one
    // that was not read.
    DiskSummary& summary = row.summary.emplace();
    summary.files = listing.entries.size();
    summary.bytesFree = listing.freeBytes;
    uint16_t newest = 0;
    for (const DirectoryEntry& entry : listing.entries) {
        summary.bytesUsed += entry.size;
        // Packed dates hold the year in their highest bits, so the larger number is the later
        // date.
        newest = std::max(newest, entry.date);
    }
    // A disk whose system keeps no dates (CP/M, a C64's) has no newest one.
    if (newest != 0) summary.newest = isoDateOf(newest);
    return row;
}

CatalogueRow unreadDiskRow(const std::string& source, const std::string& reason) {
    CatalogueRow row;
    row.source = wellFormedUtf8(source);
    row.error = wellFormedUtf8(reason);
    row.labelledAt = utcNow();
    return row;
}
