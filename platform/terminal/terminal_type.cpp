// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_type.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <string_view>

namespace {

// Whether the terminfo database describes the type with a cursor motion; true when it does
// not know the type (or there is no database).
bool terminfoMovesCursor(const char* term) {
    int result = 0;
    if (setupterm(term, -1, &result) != OK) return true;
    const char* cup = tigetstr(const_cast<char*>("cup"));
    // terminfo answers (char*)-1 for a name that is no string capability.
    const bool moves = cup != nullptr && cup != reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)
    del_curterm(cur_term);
    return moves;
}

std::string capability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    return value != nullptr && value != reinterpret_cast<const char*>(-1) ? value : "";
}

}  // namespace

TerminalAbilities terminalAbilities(const char* term) {
    int result = 0;
    if (term == nullptr || *term == '\0' || setupterm(term, -1, &result) != OK)
        return {8, "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B", ""};
    TerminalAbilities abilities;
    abilities.colours = std::max(0, tigetnum(const_cast<char*>("colors")));
    abilities.lineDrawingPairs = capability("acsc");
    abilities.enterLineDrawing = capability("smacs");
    abilities.leaveLineDrawing = capability("rmacs");
    abilities.prepareLineDrawing = capability("enacs");
    del_curterm(cur_term);
    return abilities;
}

std::string cursorMotionMissing(const char* term) {
    const std::string_view name(term ? term : "");
    if (name.empty()) return "TERM is not set: the terminal must be able to move its cursor";
    if (name == "dumb" || !terminfoMovesCursor(term))
        return "TERM=" + std::string(name) + ": this terminal cannot move its cursor";
    return {};
}
