#include "platform/exit_notes/exit_notes.h"

#include <algorithm>

namespace {
std::vector<std::string>& notes() {
    static std::vector<std::string> lines;
    return lines;
}
}  // namespace

void addExitNote(const std::string& line) {
    auto& lines = notes();
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
}

const std::vector<std::string>& exitNotes() { return notes(); }

void clearExitNotes() { notes().clear(); }
