// SPDX-License-Identifier: MIT
// What --version prints, in the form GNU programs use.
#pragma once

#include <string>

// The name and version, the copyright line, the licence and the absence of warranty.
std::string versionText(const std::string& program);
