// SPDX-License-Identifier: MIT
// The PC's text console: the cursor, the colour, text output with its fit, wrap and scroll
// rules, and the keyboard reads.
#pragma once

#include <string>
#include <string_view>

void selectTextMode0();
void moveCursor(int row, int column);
void setColour(int foreground);
void setColour(int foreground, int background);
void writeText(std::string_view text, bool lineEnd);
std::string readKeyNoWait();
// Line entry with echo and editing; at most 255 characters.
std::string readLine();

// DOS standard output at the cursor: CR, LF, BS and BEL act, everything else is written.
void writeStandardOutput(std::string_view bytes);

// Waits until a key arrives and takes it, without echo.
std::string waitForKey();

int cursorRow();
int cursorColumn();
// The attribute byte text is written with now.
int currentAttribute();

// Extended keys as readKeyNoWait returns them.
namespace pc_key {
inline const std::string enter = "\r";
inline const std::string escape = "\x1b";
inline const std::string backspace = "\b";
inline std::string extended(unsigned char scanCode) { return std::string(1, '\0') + char(scanCode); }
inline constexpr unsigned char f1 = 59, f10 = 68, f11 = 133, f12 = 134;
inline constexpr unsigned char home = 71, up = 72, pageUp = 73, left = 75, right = 77, end = 79, down = 80,
                               pageDown = 81, insert = 82, del = 83;
}  // namespace pc_key
