// SPDX-License-Identifier: MIT
#include "host/options/version_text.h"

std::string versionText(const std::string& program) {
    // The version macro must be a string literal: the compiler joins it to the pieces around it,
    // and only the program's name is added at run time.
    return program + " " QUORVEX_VERSION
                     "\n"
                     "Copyright (C) 2026 The Quorvex developers\n"
                     "License MIT (Expat): <https://spdx.org/licenses/MIT.html>\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n";
}
