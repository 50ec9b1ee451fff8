// SPDX-License-Identifier: MIT
#include "program/screen/status_box.h"

#include "platform/console.h"
#include "program/state/app_state.h"

// A const at namespace scope is local to its file by default; the extern declarations in the
// header are what make these two visible elsewhere.
const std::string kReadingFloppyLine = "\xB3 Reading Floppy \xB3";
const std::string kPrintingLine = "\xB3    PRINTING    \xB3";

namespace {
const std::string kTopLine = "\xDA" + std::string(16, '\xC4') + "\xBF";
const std::string kStandByLine = "\xB3    Stand By    \xB3";
const std::string kBottomLine = "\xC0" + std::string(16, '\xC4') + "\xD9";
constexpr int kBlinkingBrightWhite = 31;
constexpr int kBlue = 1;
}  // namespace

// The four lines cover rows 15 to 18 from column 31, exactly the Enter box of the menu screen. A
// status line must therefore be 18 characters, bars included, or parts of that box remain visible.
// The menu colour is restored at the end for whatever is written next.
void showStatusBox(const std::string& statusLine) {
    setColour(kBlinkingBrightWhite, kBlue);
    const std::string* lines[] = {&kTopLine, &statusLine, &kStandByLine, &kBottomLine};
    for (int i = 0; i < 4; ++i) {
        moveCursor(15 + i, 31);
        writeText(*lines[i], true);
    }
    setColour(AppState.menuColor, 0);
}
