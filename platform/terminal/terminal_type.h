// SPDX-License-Identifier: MIT
// What the terminal type (TERM) says about the terminal: whether it can be drawn on at all.
#pragma once

#include <string>

// Empty when a terminal of this type can move its cursor; otherwise why the program cannot
// run in it. TERM unset, empty or "dumb" cannot; a type the terminfo database knows without a
// cursor motion (cup) cannot either. A type the database does not know is taken to follow
// xterm's conventions, as nearly every terminal today does.
std::string cursorMotionMissing(const char* term);

// What terminfo says the terminal can show: how many colours (0 for none), and its
// line-drawing set. A type the database does not know gets xterm's.
struct TerminalAbilities {
    int colours = 8;
    std::string lineDrawingPairs;    // acsc
    std::string enterLineDrawing;    // smacs
    std::string leaveLineDrawing;    // rmacs
    std::string prepareLineDrawing;  // enacs
};
TerminalAbilities terminalAbilities(const char* term);
