// Reads the floppy's directory listing into the file table.
#pragma once

#include <string>

void captureListing();
// The next item of the open listing file.
std::string readListingItem();
