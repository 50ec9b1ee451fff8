// SPDX-License-Identifier: MIT
// The signals a terminal program must answer: ends (SIGTERM, SIGHUP, SIGINT, SIGQUIT), crashes,
// suspend and resume, window size changes. Every end puts the terminal back first.
#pragma once

// What the machine lets go of from a handler (async-signal-safe): at an end, the devices that
// would outlive the process; at a stop, a sound that would go on. Either may be empty.
struct SignalReleases {
    void (*atEnd)() = nullptr;
    void (*atStop)() = nullptr;
};

// Installs the handlers; SIGPIPE is ignored, so a closed pipe is a write error, not an end.
void installTerminalSignalHandlers(SignalReleases releases = {});

// A first SIGTERM, SIGHUP or SIGINT is only noted, so that the program ends through its normal
// way out at its next wait for a key or the end of a print run; a second one, or SIGQUIT, ends
// it at once. The signal noted, 0 when none.
int pendingEndSignal();
// At the very end, once the terminal is back and everything is said: the noted signal ends
// the process with its default action, so that the shell sees which it was.
void endByPendingSignal();

// Readable once a resize, a resume or an ending signal has come since the last drain, so a
// key wait can sleep without a timeout and still answer them; -1 before the handlers are in.
int signalWakeFd();
void drainSignalWakes();

// Suspends the program as Ctrl-Z does in a normal terminal program; returns once resumed,
// with raw mode back on.
void suspendProgram();

// True once after a resize or a resume: what the terminal shows is no longer known.
bool takeRedrawRequest();
