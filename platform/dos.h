// SPDX-License-Identifier: MIT
// DOS's own services: the date, the command tail, starting the command interpreter.
#pragma once

#include <string>

struct DosDate {
    int year;
    int month;
    int day;
};

// The local system date, read from the host each call (the program reads it once).
DosDate dosSystemDate();
// Fixes the date for tests and benchmarks; a year of 0 goes back to the host's clock.
void fixDosSystemDate(DosDate date);

// The text after the program name, as DOS hands it to a program.
std::string dosCommandTail();

// Starts the command interpreter with a command tail ("/C DIR A: > C:\QUORVEX.TMP") and waits
// for it to end, as a program's EXEC of COMSPEC does.
void dosRunCommandInterpreter(const std::string& commandTail);
