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

// Plain colours and a visible cursor, written by the presenter's restore and by signal
// handlers; the handlers' form then moves below the 80 x 25 screen.
inline constexpr char kPlainTerminal[] = "\x1b[0m\x1b[?25h";
inline constexpr char kPlainTerminalBelowScreen[] = "\x1b[0m\x1b[?25h\x1b[25;1H\r\n";
// Writes kPlainTerminalBelowScreen and leaves raw mode; async-signal-safe.
void restoreTerminalFromSignal();
