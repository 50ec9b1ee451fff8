// SPDX-License-Identifier: MIT
// The control sequence (SGR) that shows a PC text attribute in a terminal. PC colour numbers
// are IRGB (bit 0 blue, bit 2 red); ANSI colour numbers are BGR (bit 0 red, bit 2 blue).
#pragma once

#include <cstdint>
#include <string>

enum class ColourDepth { eight, sixteen, trueColour };

// From the values of COLORTERM and TERM: "truecolor" or "24bit" give 24-bit colour; the Linux
// console and the terminals of old, which know no bright colours 90-97, get bold for them.
ColourDepth colourDepthFor(const char* colorterm, const char* term);

// From the value of NO_COLOR: set and not empty asks for no colour. The monochrome adapter's
// look (bold, underline, reverse) is shown instead, as with --mono.
bool noColourAsked(const char* noColor);

// The ANSI colour number (0-7) of a PC colour number (0-7).
int ansiColour(int pcColour);

// A complete SGR sequence for the attribute of a colour adapter: foreground bits 0-3,
// background bits 4-6, blink bit 7.
std::string colourSgr(uint8_t attribute, ColourDepth depth);

// A complete SGR sequence for the attribute of a monochrome adapter: underline (01h),
// intense (bit 3), reverse (70h), blink (bit 7).
std::string monoSgr(uint8_t attribute);
// A monochrome adapter shows nothing of a cell whose foreground and background are both 0.
bool monoHidden(uint8_t attribute);
