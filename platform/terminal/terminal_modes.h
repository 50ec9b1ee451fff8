// SPDX-License-Identifier: MIT
// The terminal's input modes: raw while the program runs, as they were found at every end.
// Leaving raw mode is async-signal-safe, so a signal handler can do it.
#pragma once

// Saves the modes found (the first time only) and switches to raw input: no echo, no line
// editing, no signals from keys (Ctrl-C, Ctrl-Z arrive as bytes 3 and 26). Output processing
// is kept. False when fd is not a terminal.
bool enterRawMode(int fd);
// Puts the saved modes back; does nothing when raw mode is not on.
void leaveRawMode();
bool rawModeOn();

// Bracketed paste, on while the program runs, so that pasted text can be told from typing.
inline constexpr char kPasteModeOn[] = "\x1b[?2004h";
// Plain colours, a visible cursor and no bracketed paste, written by the presenter's restore
// and by signal handlers; the handlers' form then moves below the 80 x 25 screen.
inline constexpr char kPlainTerminal[] = "\x1b[0m\x1b[?25h\x1b[?2004l";
inline constexpr char kPlainTerminalBelowScreen[] = "\x1b[0m\x1b[?25h\x1b[?2004l\x1b[25;1H\r\n";
// Writes kPlainTerminalBelowScreen and leaves raw mode; async-signal-safe.
void restoreTerminalFromSignal();
