// SPDX-License-Identifier: MIT
// The machine as the program's entry and the host see it: a fresh machine, the user's view,
// the idle step before a key wait, and what a signal that ends the program lets go of.
// The devices themselves and their state are the machine's own (platform/machine/).
#pragma once

#include <memory>
#include <string>

class KeySource;

// A fresh machine with a headless presenter, no keyboard, no drives, the printer port and
// the speaker unconfigured: what unit tests start from. The old machine's drive C: files and
// private folder are removed, its open files closed, its sound stopped at once.
void resetVirtualPc();

// Brings the user's view up to date with the screen memory.
void present();

// Before the program waits for a key: devices finish what they were given (a spooler's job
// is handed over, a document brought up to date) and the view is brought up to date.
void presentAndIdleDevices();

// For a signal that ends the program at once (async-signal-safe): the devices that would
// otherwise outlive the process are let go: the speaker falls silent, drive C:'s files go, and
// so do the staged files of a document write under way.
void releaseDevicesFromSignal();
// The terminal's signal handlers, letting go of the machine's devices as above at an end.
void installMachineSignalHandlers();

// Puts the user's terminal in as the machine's screen and keyboard (see attachTerminal);
// an error text when standard input and output are not a terminal.
std::string attachUserTerminal();
// Gives the user's terminal back as it was found; safe to call more than once.
void restoreUserTerminal();
// A line of the host's own beside the PC's screen (which disk is in the drive).
void showHostStatusLine(const std::string& text);
// Where keys come from from now on (batch mode: no one at the keyboard).
void replaceKeySource(std::unique_ptr<KeySource> keys);
