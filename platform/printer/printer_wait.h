// SPDX-License-Identifier: MIT
// Waiting on a printer: bounded, and never deaf to Ctrl-C or blind to a resize.
#pragma once

#include <chrono>
#include <functional>
#include <string>

using PrinterClock = std::chrono::steady_clock;

// A printer that takes no byte for this long is not ready, and a spooler that has not ended
// this long after its job was closed will not: both are "Device timeout", as the PC's printer
// BIOS gave up on a printer that was not ready.
inline constexpr std::chrono::milliseconds kPrinterStallLimit{30000};
// The limit in force: kPrinterStallLimit, or QUORVEX_PRINTER_TIMEOUT_MS where tests shorten it.
std::chrono::milliseconds printerStallLimit();
// The limit as the reasons on standard error give it: "30 s", "0.2 s".
std::string stallLimitText(std::chrono::milliseconds limit);

// A descriptor read whenever data arrives on it while the wait goes on (a spooler's error
// output), so that its writer never blocks on it.
struct PrinterChatter {
    int fd = -1;
    std::function<void()> read;
};

// Waits until fd is ready for `events` (POLLOUT, POLLIN); false once the deadline has passed.
// Meanwhile Ctrl-C or Ctrl-Break raises BreakRequest (other keys stay queued in order) and a
// resize redraws the screen.
bool waitForPrinter(int fd, short events, PrinterClock::time_point deadline, const PrinterChatter& chatter = {});

// Takes in the keys that have arrived without waiting; raises BreakRequest when one of them,
// or one already queued, is Ctrl-C or Ctrl-Break.
void checkForBreak();
