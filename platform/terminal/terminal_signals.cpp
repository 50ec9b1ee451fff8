// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/terminal/terminal_modes.h"

namespace {

// Atomic: two signals may be taken at once by two of the program's threads, and only one of
// them may be the first.
std::atomic<int> endSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "used from signal handlers");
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

// A first SIGTERM, SIGHUP or SIGINT is only noted: a key wait ends for it, a print run goes on
// to its end, and the program ends through its normal way out. A second, or SIGQUIT, ends it
// at once.
void onEndingSignal(int signal) {
    int none = 0;
    if (signal == SIGQUIT || !endSignal.compare_exchange_strong(none, signal)) dieOf(signal);
    wakeKeyWait();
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
    // Restarted, so that a print run under way reads and writes on undisturbed; the key wait
    // (poll) still returns at once. Not deferred, so that a second signal ends a handler too.
    for (int signal : kEndingSignals) install(signal, onEndingSignal, SA_RESTART | SA_NODEFER);
    for (int signal : kFatalSignals) install(signal, onFatalSignal, SA_RESETHAND | SA_NODEFER);
    install(SIGTSTP, onStop, SA_RESTART);
    install(SIGCONT, onContinue, SA_RESTART);
    // Restarted too: a resize never fails a read or write of the work under way.
    install(SIGWINCH, onResize, SA_RESTART);
    install(SIGPIPE, SIG_IGN, 0);
    // A direct exit() elsewhere must not leave the terminal raw either.
    static bool atExitInstalled = false;
    if (!atExitInstalled) {
        std::atexit(restoreAtExit);
        atExitInstalled = true;
    }
}

int pendingEndSignal() { return endSignal; }

void endByPendingSignal() {
    if (const int signal = endSignal) dieOf(signal);
}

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
