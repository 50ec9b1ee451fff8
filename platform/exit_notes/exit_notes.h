// SPDX-License-Identifier: MIT
// Lines for standard error once the terminal is the user's again: why a device failed (the
// DOS message on the screen cannot say), or what the virtual printer had to do. The host
// prints them at every end; each distinct line once, in the order they came.
#pragma once

#include <string>
#include <vector>

void addExitNote(const std::string& line);
const std::vector<std::string>& exitNotes();
void clearExitNotes();
