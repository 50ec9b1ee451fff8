// SPDX-License-Identifier: MIT
// Text from outside (a disk, an archive, a file name) as a terminal may be given it: no byte of
// it may be a command. Standard error, the status line and the window title go by this one rule.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What begins at a place in a text: a character a terminal shows as it is, or bytes it must
// not be given (a control character, C0 or C1, DEL, or a byte of no well-formed UTF-8).
struct TextPiece {
    size_t length = 0;
    bool shown = false;
};
TextPiece terminalPieceAt(std::string_view text, size_t at);

// Every byte that may not be shown as "\x1b" (backslash, x, two lower-case hex digits).
std::string terminalSafe(std::string_view text);
// The same, line by line: the line feeds between the lines are kept.
std::string terminalSafeLines(std::string_view text);
// "quorvex: TEXT" and a line feed on standard error, the text made safe.
void printOnStandardError(std::string_view text);
