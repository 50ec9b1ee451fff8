// SPDX-License-Identifier: MIT
#include "platform/interpreter/dir_layout.h"

#include <cstdio>

namespace {

// Builds the text of a directory listing from fixed-width fields, so that the columns line up. A
// listing is the heading, a line for each entry and a footer whose count and total are taken from
// the entries given; without entries a message replaces the lines and the footer. Dates and times
// arrive packed in 16 bits, as FAT keeps them, and are unpacked here.
const std::string kLineEnd = "\r\n";

std::string rightAligned(uint64_t value, int width) {
    // Room for the widest field used here, 28, and for the 20 digits of the largest value.
    char text[32];
    std::snprintf(text, sizeof text, "%*llu", width, static_cast<unsigned long long>(value));
    return text;
}

std::string dateText(uint16_t date) {
    char text[16];
    // Year since 1980 in the top 7 bits, then 4 bits of month and 5 of day: 0x1A21 is 13, 1, 1 and
    // gives "01-01-93".
    std::snprintf(text, sizeof text, "%02u-%02u-%02u", (date >> 5) & 0x0F, date & 0x1F, (1980 + (date >> 9)) % 100);
    return text;
}

std::string timeText(uint16_t time) {
    const unsigned hour = time >> 11, minute = (time >> 5) & 0x3F;
    // Hours 0 and 12 both show as 12: 00:05 is "12:05a", 13:05 is " 1:05p".
    const unsigned shown = hour % 12 == 0 ? 12 : hour % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%2u:%02u%c", shown, minute, hour < 12 ? 'a' : 'p');
    return text;
}

}  // namespace

std::string dirHeading(char drive, const std::string& directoryName, const DiskListing& listing) {
    std::string text = kLineEnd;
    if (listing.hasLabel)
        text += std::string(" Volume in drive ") + drive + " is " + listing.label + kLineEnd;
    else
        text += std::string(" Volume in drive ") + drive + " has no label" + kLineEnd;
    if (listing.hasSerial) {
        char serial[16];
        std::snprintf(serial, sizeof serial, "%04X-%04X", listing.serial >> 16, listing.serial & 0xFFFF);
        text += std::string(" Volume Serial Number is ") + serial + kLineEnd;
    }
    text += " Directory of " + directoryName + kLineEnd + kLineEnd;
    return text;
}

std::string dirEntryLine(const DirectoryEntry& entry) {
    // The <DIR> text is 10 characters long, like the size field, so the date keeps its column.
    const std::string size = entry.directory ? std::string(" <DIR>    ") : rightAligned(entry.size, 10);
    return entry.name + " " + entry.extension + size + " " + dateText(entry.date) + "  " + timeText(entry.time) +
           kLineEnd;
}

std::string dirFooter(uint64_t fileCount, uint64_t totalBytes, uint64_t freeBytes) {
    return rightAligned(fileCount, 9) + " file(s)" + rightAligned(totalBytes, 11) + " bytes" + kLineEnd +
           rightAligned(freeBytes, 28) + " bytes free" + kLineEnd;
}

std::string dirListingText(char drive, const std::string& directoryName, const DiskListing& listing) {
    std::string text = dirHeading(drive, directoryName, listing);
    if (listing.entries.empty()) return text + "File not found" + kLineEnd;
    // An entry line is 41 characters with its line end; 80 leaves room for the footer's 77.
    text.reserve(text.size() + listing.entries.size() * 41 + 80);
    uint64_t total = 0;
    for (const DirectoryEntry& entry : listing.entries) {
        text += dirEntryLine(entry);
        total += entry.size;
    }
    return text + dirFooter(listing.entries.size(), total, listing.freeBytes);
}
