// SPDX-License-Identifier: MIT
// The steps every layout runs on the heading and the file names before each copy.
#pragma once

#include <cstdint>
#include <string>

// diskName becomes 11 columns.
void padHeading();
// FileTable entries 1..lastIndex become 14 columns.
void padFileNames(int lastIndex);
// diskName becomes manualName (style 2) or sequenceName (style 3).
void chooseHeading();
// diskName loses its trailing blanks; headingPad centres it in 12 double-width columns.
void centreHeading();
