// SPDX-License-Identifier: MIT
// Any command tail: the program starts with every setting in range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"
#include "program/control/command_line.h"
#include "program/state/app_state.h"

namespace {
bool within(int value, int low, int high) { return value >= low && value <= high; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetVirtualPc();
    initAppState();
    // The help screen of "?" waits for one key.
    pc().keyboard.push("x");
    pc().commandTail.assign(reinterpret_cast<const char*>(data), size);
    applyCommandLine();
    const AppStateRecord& s = AppState;
    const bool inRange = (s.readDrive == "A:" || s.readDrive == "B:") && within(choiceNumber(s.soundType), 1, 4) &&
                         within(choiceNumber(s.listingMode), 1, 3) && within(choiceNumber(s.printQuality), 1, 2) &&
                         within(choiceNumber(s.headingStyle), 1, 3) && within(choiceNumber(s.labelSize), 1, 4) &&
                         within(s.menuColor, 0, 31);
    if (!inRange) std::abort();
    return 0;
}
