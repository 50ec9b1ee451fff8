// SPDX-License-Identifier: MIT
#include "platform/exit_notes/exit_notes.h"

#include <algorithm>

namespace {
// The device's own: nothing else is needed to take a note, so programs that build no machine
// (the render tool) take them too.
std::vector<std::string> lines;
std::vector<std::string>& notes() { return lines; }
}  // namespace

void addExitNote(const std::string& line) {
    auto& kept = notes();
    if (std::find(kept.begin(), kept.end(), line) == kept.end()) kept.push_back(line);
}

const std::vector<std::string>& exitNotes() { return notes(); }

void clearExitNotes() { notes().clear(); }
