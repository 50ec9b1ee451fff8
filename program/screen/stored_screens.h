// SPDX-License-Identifier: MIT
// The two full screens, stored whole as text-screen images, and their copy to the display.
#pragma once

#include <cstdint>

// A reference to a stored image designates its first cell; the header words (columns, rows,
// byte length, 16-bit little-endian) lie in the 6 bytes before it.
using ScreenImageRef = const uint8_t*;

ScreenImageRef MenuScreen();
ScreenImageRef ExitScreen();

void showScreenImage(ScreenImageRef image, uint16_t startOffset = 0);
