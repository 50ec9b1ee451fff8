// SPDX-License-Identifier: MIT
// Locales a test builds for itself in a folder of its own (for LOCPATH), so that the system
// needs none generated: a build daemon's chroot has none but C.UTF-8.
#pragma once

#include <string>

// Builds the locale NAME from the definition SOURCE and the character map CHARMAP into
// FOLDER/NAME, or keeps the one an earlier test built there. False when this system cannot:
// no localedef, or no definitions to build from (package locales).
bool buildPrivateLocale(const std::string& folder, const std::string& name, const std::string& source,
                        const std::string& charmap);
