// SPDX-License-Identifier: MIT
// The program's start and its main key loop.
#pragma once

#include <string>

// initAppState, applyCommandLine, runMenuLoop; ends only through endProgram or a failure.
[[noreturn]] void startProgram();
[[noreturn]] void runMenuLoop();
// Handles one key of the menu as the loop does, redraw included; for the loop and for tests.
void handleMenuKey(const std::string& key);
void showExitScreen();

// The module name the error stop's report gives.
inline constexpr const char* kProgramModule = "QUORVEX";
