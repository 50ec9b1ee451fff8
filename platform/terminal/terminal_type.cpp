#include "platform/terminal/terminal_type.h"

#include <curses.h>
#include <term.h>

#include <string_view>

namespace {

// Whether the terminfo database describes the type with a cursor motion; true when it does
// not know the type (or there is no database).
bool terminfoMovesCursor(const char* term) {
    int result = 0;
    if (setupterm(term, -1, &result) != OK) return true;
    const char* cup = tigetstr(const_cast<char*>("cup"));
    const bool moves = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    return moves;
}

}  // namespace

std::string cursorMotionMissing(const char* term) {
    const std::string_view name(term ? term : "");
    if (name.empty()) return "TERM is not set: the terminal must be able to move its cursor";
    if (name == "dumb" || !terminfoMovesCursor(term))
        return "TERM=" + std::string(name) + ": this terminal cannot move its cursor";
    return {};
}
