// SPDX-License-Identifier: MIT
// A PDF read by qpdf without its repairs: for tests that must catch any damage of structure.
#pragma once

#include <string>

namespace escp_probe {
bool strictlyValidPdf(const std::string& pdf);
}
