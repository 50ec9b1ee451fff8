// SPDX-License-Identifier: MIT
#include "platform/error_stop/error_stop.h"

#include <cstdio>

#include "platform/console.h"

namespace {
// Both pointers are null until plugErrorStop fills them, and performErrorStop calls them
// unchecked, so plugging must come first.
constinit ErrorStopWiring wiring{};

std::string addressText(FailureAddress address) {
    char text[16];
    // Pads each half to four hex digits: segment 0x1A2 and offset 0x3F give "01A2:003F".
    std::snprintf(text, sizeof text, "%04X:%04X", address.segment, address.offset);
    return text;
}
}  // namespace

void plugErrorStop(const ErrorStopWiring& plugged) { wiring = plugged; }

int performErrorStop(const PlatformFailure& failure, std::string_view moduleName) {
    if (dynamic_cast<const BreakRequest*>(&failure)) {
        writeText(failure.message(), true);
    } else {
        writeText("", true);
        writeText(failure.message(), false);
        writeText(" in ", false);
        writeText("module ", false);
        writeText(std::string(moduleName) + " ", false);
        writeText(" at address ", false);
        writeText(addressText(failure.address()), true);
    }
    writeText("", true);
    writeText("Hit any key to return to system", false);
    // Drops keys typed before the prompt appeared; otherwise one of them would end the wait before
    // the report could be read.
    wiring.flushTypeAhead();
    waitForKey();
    writeText("", true);
    wiring.present();
    // A failure is not a success: the exit status says so.
    return 1;
}
