#include "platform/exit_notes/exit_notes.h"

#include <algorithm>

#include "platform/machine.h"

namespace {
std::vector<std::string>& notes() { return pc().exitNotes.lines; }
}  // namespace

void addExitNote(const std::string& line) {
    auto& lines = notes();
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
}

const std::vector<std::string>& exitNotes() { return notes(); }

void clearExitNotes() { notes().clear(); }
