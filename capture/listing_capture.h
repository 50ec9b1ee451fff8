// Reads the floppy's directory listing into the file table.
#pragma once

#include <string>

void captureListing();
// What the capture does once the command has run: reads the listing file at
// workDrive\QUORVEX.TMP into the state, closes it and deletes it.
void readListingFile();
// The next item of the open listing file.
std::string readListingItem();
