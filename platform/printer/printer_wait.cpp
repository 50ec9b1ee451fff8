// SPDX-License-Identifier: MIT
#include "platform/printer/printer_wait.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/console/console_wiring.h"
#include "platform/display/screen_view.h"
#include "platform/error_stop/error_stop.h"
#include "platform/terminal/terminal_signals.h"

namespace {

int msUntil(PrinterClock::time_point deadline) {
    // Rounded up, because poll() counts whole milliseconds: with 0.4 ms left it waits 1 ms, where
    // rounding down would end the wait early. The cap keeps the result within poll()'s int.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - PrinterClock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// poll() reports a hang-up or an error without being asked, so a writer that has gone counts as
// readable too.
bool readable(const pollfd& entry) { return entry.fd >= 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0; }

}  // namespace

std::chrono::milliseconds printerStallLimit() {
    if (const char* text = std::getenv("QUORVEX_PRINTER_TIMEOUT_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(text, &end, 10);
        // Only a whole positive number is taken: "1500" sets the limit, while "1500x", "0" and an
        // empty text fall back to the built-in one.
        if (end != text && *end == '\0' && ms > 0) return std::chrono::milliseconds(ms);
    }
    return kPrinterStallLimit;
}

std::string stallLimitText(std::chrono::milliseconds limit) {
    char text[32];
    const long long ms = limit.count();
    // Only whole seconds lose the decimal: 2000 gives "2 s", 1999 gives "2.0 s".
    if (ms % 1000 == 0)
        std::snprintf(text, sizeof text, "%lld s", ms / 1000);
    else
        std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

void checkForBreak() {
    const ConsoleWiring& console = consoleWiring();
    KeySource& keys = **console.keys;
    if (const int fd = keys.inputFd(); fd >= 0) {
        pollfd input{fd, POLLIN, 0};
        if (::poll(&input, 1, 0) > 0) keys.pump(*console.keyboard, 0);
    }
    // Asked even when no key has just arrived, since an earlier pump may have queued the break
    // key.
    if (console.keyboard->takeBreakKey()) throw BreakRequest();
}

bool waitForPrinter(int fd, short events, PrinterClock::time_point deadline, const PrinterChatter& chatter) {
    int chatterFd = chatter.fd;
    for (;;) {
        pollfd entries[4] = {{fd, events, 0},
                             {(*consoleWiring().keys)->inputFd(), POLLIN, 0},
                             {chatterFd, POLLIN, 0},
                             {signalWakeFd(), POLLIN, 0}};
        const int ready = ::poll(entries, 4, msUntil(deadline));
        if (ready < 0 && errno != EINTR) return false;
        // After a failed poll() the entries hold no results to act on, so the loop starts over.
        // The deadline is a fixed point in time, so starting over does not move it.
        if (ready < 0 || readable(entries[3])) {
            // A resize (or a resume) asks for a redraw; the PRINTING box stays in view.
            drainSignalWakes();
            presentScreen();
            continue;
        }
        if (readable(entries[2])) {
            if (chatter.read) chatter.read();
            // Its writer has gone: nothing more will come.
            if (!(entries[2].revents & POLLIN)) chatterFd = -1;
        }
        // Looked at before the printer's own entry, so Ctrl-C wins over a printer that is ready at
        // the same moment.
        if (readable(entries[1])) checkForBreak();
        // Errors and hang-ups count as ready too; the caller meets them in its next call on fd.
        if (entries[0].revents != 0) return true;
        if (ready == 0 || PrinterClock::now() >= deadline) return false;
    }
}
