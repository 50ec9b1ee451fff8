// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_key_source.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/display/screen_view.h"
#include "platform/failure.h"
#include "platform/terminal/terminal_signals.h"

namespace {

constexpr char kCtrlZ = 26;
// A shell reports a program ended by signal N as 128 + N; a terminal that goes away is a
// hangup, whether its signal or its end of input comes first.
constexpr int kHangUpExitCode = 128 + SIGHUP;

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void endOnSignal() {
    if (const int signal = pendingEndSignal()) endProgram(128 + signal);
}

}  // namespace

// Only a wait for a key ends for a noted signal: a look for keys with a limit is a device's,
// within work (a print run) that goes on to its end.
void TerminalKeySource::pump(Keyboard& keyboard, int timeoutMs) {
    const bool untilInput = timeoutMs < 0;
    if (untilInput) endOnSignal();
    const int64_t deadline = nowMs() + std::max(timeoutMs, 0);
    for (;;) {
        const int64_t now = nowMs();
        int wait = untilInput ? -1 : static_cast<int>(std::max<int64_t>(deadline - now, 0));
        // Only an escape sequence begun but not finished has a clock of its own.
        if (const int expiry = decoder_.msUntilExpiry(now); expiry >= 0)
            wait = wait < 0 ? expiry : std::min(wait, expiry);
        const bool completed = waitAndRead(wait);
        deliverKeys(keyboard);
        if (untilInput) endOnSignal();
        if (!completed || keyboard.hasKey() || (!untilInput && nowMs() >= deadline)) return;
    }
}

bool TerminalKeySource::waitAndRead(int timeoutMs) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {signalWakeFd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    const int ready = poll(fds, count, timeoutMs);
    if (ready < 0) return errno != EINTR;
    if (ready == 0) {
        decoder_.expire(nowMs());
        return true;
    }
    if (fds[0].revents & POLLIN) {
        readInput();
    } else if (fds[0].revents) {
        hangUp();
    }
    if (count == 2 && fds[1].revents) {
        drainSignalWakes();
        return false;
    }
    return true;
}

void TerminalKeySource::readInput() {
    char buffer[256];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
        decoder_.feed(input_.toUtf8(std::string_view(buffer, static_cast<size_t>(n))), nowMs());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        hangUp();
    }
}

void TerminalKeySource::deliverKeys(Keyboard& keyboard) {
    Presenter& presenter = screenPresenter();
    for (int n = decoder_.takeRefusedCharacters(); n > 0; --n) presenter.ringBell();
    // Behind the notice of a terminal too small the user types blind: such keys are refused.
    const bool refuse = presenter.screenHidden();
    bool refused = false;
    for (BufferedKey& key : decoder_.takeKeys()) {
        if (key.key.size() == 1 && key.key[0] == kCtrlZ && key.paste == 0) {
            suspendProgram();
        } else if (refuse) {
            refused = true;
        } else {
            keyboard.push(std::move(key.key), key.paste);
        }
    }
    if (refused) presenter.ringBell();
}

void TerminalKeySource::hangUp() { endProgram(kHangUpExitCode); }
