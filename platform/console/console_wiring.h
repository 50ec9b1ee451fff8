// SPDX-License-Identifier: MIT
// What the console works with, plugged in by the machine that builds it: its cursor and
// colour, the keyboard and where keys come from, and the machine's own idle step (devices
// above the console finish what they were given before a key wait sleeps).
#pragma once

#include <memory>

#include "platform/display/presenter.h"
#include "platform/keyboard/keyboard.h"

struct ConsoleState {
    CursorPosition cursor;
    int foreground = 7;  // 0-31, 16-31 blinking
    int background = 0;  // 0-7
};

struct ConsoleWiring {
    ConsoleState* state = nullptr;
    Keyboard* keyboard = nullptr;
    std::unique_ptr<KeySource>* keys = nullptr;
    void (*idleDevices)() = nullptr;
};

void plugConsole(const ConsoleWiring& wiring);
const ConsoleWiring& consoleWiring();
