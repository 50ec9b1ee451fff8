// SPDX-License-Identifier: MIT
#include "platform/terminal/attribute_colours.h"

#include <string_view>

namespace {

struct Rgb {
    int r, g, b;
};

// The colour adapter's sixteen colours, brown at 6 as the monitors showed it.
constexpr Rgb kPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

std::string rgbText(Rgb c) { return std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b); }

}  // namespace

ColourDepth colourDepthFor(const char* colorterm, const char* term) {
    // A null value counts as empty, so with both variables unset the answer is sixteen.
    const std::string_view depth(colorterm ? colorterm : "");
    if (depth == "truecolor" || depth == "24bit") return ColourDepth::trueColour;
    static constexpr std::string_view kEightColourTerminals[] = {"linux", "cons25", "ansi", "xterm-color",
                                                                 "vt100", "vt102",  "vt220"};
    const std::string_view name(term ? term : "");
    // Names must match whole: "xterm-color" gives eight, while "xterm-256color" falls through to
    // sixteen.
    for (std::string_view eight : kEightColourTerminals)
        if (name == eight) return ColourDepth::eight;
    return ColourDepth::sixteen;
}

bool noColourAsked(const char* noColor) { return noColor != nullptr && noColor[0] != '\0'; }

// Swaps bits 0 and 2 and keeps bit 1: 1 becomes 4, 6 becomes 3. Bit 3 is lost, so callers handle
// brightness themselves.
int ansiColour(int pcColour) { return ((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2); }

std::string colourSgr(uint8_t attribute, ColourDepth depth) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    // The leading 0 resets everything, so bold or blink from an earlier cell cannot carry over.
    std::string sgr = "\x1b[0;";
    if (attribute & 0x80) sgr += "5;";
    if (depth == ColourDepth::trueColour) {
        sgr += "38;2;" + rgbText(kPalette[foreground]) + ";48;2;" + rgbText(kPalette[background]);
    } else if (depth == ColourDepth::eight) {
        // Bold stands in for the bright bit. Attribute 1Eh has foreground 14 and background 1,
        // giving "1;33;44" here and "93;44" with sixteen colours.
        if (foreground & 8) sgr += "1;";
        sgr += std::to_string(30 + ansiColour(foreground & 7));
        sgr += ";" + std::to_string(40 + ansiColour(background));
    } else {
        sgr += std::to_string((foreground & 8 ? 90 : 30) + ansiColour(foreground & 7));
        sgr += ";" + std::to_string(40 + ansiColour(background));
    }
    return sgr + "m";
}

std::string monoSgr(uint8_t attribute) {
    const int foreground = attribute & 0x07;
    const int background = (attribute >> 4) & 0x07;
    std::string sgr = "\x1b[0";
    if (attribute & 0x08) sgr += ";1";
    // The mask has already removed the intense bit, so 09h is underlined as well as 01h, with bold
    // added.
    if (foreground == 1 && background == 0) sgr += ";4";
    // Tests the background without the blink bit, so F0h is reversed and blinks.
    if (foreground == 0 && background == 7) sgr += ";7";
    if (attribute & 0x80) sgr += ";5";
    return sgr + "m";
}

// Neither mask covers the intense or blink bit, so 08h, 80h and 88h are hidden just as 00h is.
bool monoHidden(uint8_t attribute) { return (attribute & 0x07) == 0 && (attribute & 0x70) == 0; }
