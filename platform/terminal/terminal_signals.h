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

// While the program sleeps waiting for a key, an ending signal is only noted, so that the
// program can end through its normal way out; at any other time it ends the program at once.
void setWaitingForKey(bool waiting);
// The ending signal noted while waiting, 0 when none.
int pendingEndSignal();

// Readable once a resize, a resume or an ending signal has come since the last drain, so a
// key wait can sleep without a timeout and still answer them; -1 before the handlers are in.
int signalWakeFd();
void drainSignalWakes();

// Suspends the program as Ctrl-Z does in a normal terminal program; returns once resumed,
// with raw mode back on.
void suspendProgram();

// True once after a resize or a resume: what the terminal shows is no longer known.
bool takeRedrawRequest();
