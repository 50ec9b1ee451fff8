// SPDX-License-Identifier: MIT
// Connects the virtual PC to the user's terminal.
#pragma once

#include <memory>
#include <string>

#include "platform/display/presenter.h"
#include "platform/keyboard/keyboard.h"
#include "platform/terminal/terminal_signals.h"

// Where the machine keeps its presenter and its key source, and what it lets go of when a
// signal ends the program.
struct TerminalSlots {
    std::unique_ptr<Presenter>* presenter = nullptr;
    std::unique_ptr<KeySource>* keys = nullptr;
    SignalReleases releases;
};

// Empty when standard input and output are both a terminal; otherwise which of them is not.
// Checked before the terminal type: without a terminal, TERM says nothing.
std::string terminalMissing();

// Empty when the terminal type (TERM) can be drawn on; otherwise why not: TERM unset or
// "dumb", or a terminal without cursor motion. Checked before anything is drawn.
std::string terminalTypeProblem();

// Puts a terminal presenter and a terminal key source into the machine and installs the
// handlers that restore the terminal on every end. Returns an error text when standard input
// and output are not a terminal.
std::string attachTerminal(const TerminalSlots& machine);
