// SPDX-License-Identifier: MIT
// Reads the floppy's directory listing into the file table.
#pragma once

#include <string>

#include "platform/failure.h"

// Where each step of reading the listing file fails, for the error stop's report.
namespace failure_at {
inline constexpr FailureAddress openListing{0x1B07, 0x00C6};
inline constexpr FailureAddress readListing{0x1B07, 0x0145};
inline constexpr FailureAddress closeListing{0x1B07, 0x01D2};
inline constexpr FailureAddress deleteListing{0x1B07, 0x01E8};
}  // namespace failure_at

void captureListing();
// What the capture does once the command has run: reads the listing file at
// workDrive\QUORVEX.TMP into the state, closes it and deletes it.
void readListingFile();
// The next item of the open listing file.
std::string readListingItem();
