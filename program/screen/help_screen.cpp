// SPDX-License-Identifier: MIT
// The help screen of key "?" and of the "?" option.
#include "platform/console.h"
#include "program/screen/prompts.h"

namespace {

// Code page 437: 172 is the quarter, 171 the half.
const char* const kHelpLines[] = {
    "    [Command Line Parameters:]            L1  Selects Label Style 5\xAC~ 3x1~     ",
    "    A:  Selects A: Drive for Reading      L2  Selects Label Style 5\xAC~ 4x1~     ",
    "    B:  Selects B: Drive for Reading      L3  Selects Label Style 3\xAB~ 2x2~     ",
    "    F1  Sets File Listing as Sorted       L4  Selects Label Style 5\xAC~ 5x1\xAB~    ",
    "    F2  Sets File Listing as UnSorted     S1  Selects Sound Type Bell          ",
    "    F3  Sets File Listing to Comments     S2  Selects Sound Type Chimes        ",
    "    H1  Sets Label Heading to Disk Name   S3  Selects Sound Type Buzzer        ",
    "    H2  Sets Label Heading to Manual      S4  Selects Sound Type Quiet         ",
    "    H3  Sets Label Heading to Sequential  P1  Sets Print Quality to Draft      ",
    "    [#] Sets Menu Fields to Color #       P2  Sets Print Quality to Extra      ",
    "                                                                               ",
    "    Other useful commands while Quorvex is running:                            ",
    "    [A]lter Colors                                                             ",
    "    [B]lank Labels                                                             ",
};

}  // namespace

void showHelpScreen() {
    moveCursor(6, 1);
    for (const char* line : kHelpLines) writeText(line, true);
    // Any key closes it, an extended one too, and is used up.
    while (readKeyNoWait().empty()) {
    }
}
