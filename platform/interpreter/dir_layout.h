// SPDX-License-Identifier: MIT
// The text DIR writes for a directory, in MS-DOS 5's layout, lines ending in CR LF.
#pragma once

#include <string>

#include "platform/drives/disk_listing.h"

// The blank line, the volume lines, " Directory of ..." and the blank line after it.
// directoryName: "A:\" for the root, "A:\UTILS" below it.
std::string dirHeading(char drive, const std::string& directoryName, const DiskListing& listing);
// One entry: name 1-8, extension 10-12, size ending at 22 (or <DIR> at 14-18), date 24-31,
// time 34-39.
std::string dirEntryLine(const DirectoryEntry& entry);
// "        N file(s)     TOTAL bytes" and "          FREE bytes free".
std::string dirFooter(uint64_t fileCount, uint64_t totalBytes, uint64_t freeBytes);
// The whole listing; a directory without visible entries gives "File not found" after the
// heading, with no free line.
std::string dirListingText(char drive, const std::string& directoryName, const DiskListing& listing);
