// SPDX-License-Identifier: MIT
#include "host/catalogue/catalogue_row.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437/cp437_unicode.h"
#include "platform/file_systems/disk_system.h"

namespace {

std::string utf8Of(const std::string& cp437Text) {
    std::string out;
    for (const char c : cp437Text) cp437::appendUtf8(out, cp437::toUnicode(static_cast<uint8_t>(c)));
    return out;
}

// The length of the well-formed UTF-8 sequence at text[at]; 0 when there is none.
size_t sequenceLength(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    const uint8_t second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// A host path need not be UTF-8; the catalogue's formats must be.
std::string wellFormedUtf8(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = sequenceLength(text, at);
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
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", 1980 + (dosDate >> 9), (dosDate >> 5) & 15, dosDate & 31);
    return text;
}

CatalogueRow catalogueRowOf(const std::string& source, const DiskListing& listing) {
    CatalogueRow row{wellFormedUtf8(source), {}, diskSystemName(listing.system), DiskSummary{}, {}};
    if (listing.hasLabel) {
        std::string label = listing.label;
        label.erase(label.find_last_not_of(' ') + 1);
        row.label = utf8Of(label);
    }
    DiskSummary& summary = *row.summary;
    summary.files = listing.entries.size();
    summary.bytesFree = listing.freeBytes;
    uint16_t newest = 0;
    for (const DirectoryEntry& entry : listing.entries) {
        summary.bytesUsed += entry.size;
        newest = std::max(newest, entry.date);
    }
    // A disk whose system keeps no dates (CP/M, a C64's) has no newest one.
    if (newest != 0) summary.newest = isoDateOf(newest);
    return row;
}

CatalogueRow unreadDiskRow(const std::string& source, const std::string& reason) {
    return CatalogueRow{wellFormedUtf8(source), {}, {}, std::nullopt, wellFormedUtf8(reason)};
}
