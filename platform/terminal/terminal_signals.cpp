// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal/terminal_modes.h"

namespace {

volatile sig_atomic_t waitingForKey = 0;
volatile sig_atomic_t endSignal = 0;
volatile sig_atomic_t redrawRequested = 0;
volatile sig_atomic_t suspended = 0;
// A pipe the handlers write a byte into, so that a key wait that has not yet begun to sleep
// still wakes for a signal that came just before it.
int wakePipe[2] = {-1, -1};
// Set before the handlers go in, read only by them.
SignalReleases releases;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

void wakeKeyWait() {
    if (wakePipe[1] < 0) return;
    const int savedErrno = errno;
    ssize_t written = write(wakePipe[1], "w", 1);
    (void)written;
    errno = savedErrno;
}

void dieOf(int signal) {
    restoreTerminalFromSignal();
    if (releases.atEnd) releases.atEnd();
    install(signal, SIG_DFL, 0);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void onEndingSignal(int signal) {
    if (waitingForKey) {
        endSignal = signal;
        wakeKeyWait();
        return;
    }
    dieOf(signal);
}

void onFatalSignal(int signal) { dieOf(signal); }

void onStop(int) {
    const int savedErrno = errno;
    restoreTerminalFromSignal();
    // The PC-speaker device would go on beeping all the time the program is stopped.
    if (releases.atStop) releases.atStop();
    suspended = 1;
    install(SIGTSTP, SIG_DFL, 0);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Running again: SIGCONT has put the terminal back into raw mode.
    install(SIGTSTP, onStop, SA_RESTART);
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    if (suspended) {
        enterRawMode(STDIN_FILENO);
        suspended = 0;
    }
    redrawRequested = 1;
    errno = savedErrno;
    wakeKeyWait();
}

void onResize(int) {
    redrawRequested = 1;
    wakeKeyWait();
}

void restoreAtExit() { restoreTerminalFromSignal(); }

}  // namespace

void installTerminalSignalHandlers(SignalReleases machineReleases) {
    releases = machineReleases;
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    for (int signal : kEndingSignals) install(signal, onEndingSignal, 0);
    for (int signal : kFatalSignals) install(signal, onFatalSignal, SA_RESETHAND | SA_NODEFER);
    install(SIGTSTP, onStop, SA_RESTART);
    install(SIGCONT, onContinue, SA_RESTART);
    // Restarted, so that a resize never fails a read or write of the work under way; the key
    // wait (poll) still returns at once, as poll is never restarted.
    install(SIGWINCH, onResize, SA_RESTART);
    install(SIGPIPE, SIG_IGN, 0);
    // A direct exit() elsewhere must not leave the terminal raw either.
    static bool atExitInstalled = false;
    if (!atExitInstalled) {
        std::atexit(restoreAtExit);
        atExitInstalled = true;
    }
}

void setWaitingForKey(bool waiting) { waitingForKey = waiting ? 1 : 0; }

int pendingEndSignal() { return endSignal; }

int signalWakeFd() { return wakePipe[0]; }

void drainSignalWakes() {
    if (wakePipe[0] < 0) return;
    char bytes[64];
    while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

void suspendProgram() { raise(SIGTSTP); }

bool takeRedrawRequest() {
    if (!redrawRequested) return false;
    redrawRequested = 0;
    return true;
}
