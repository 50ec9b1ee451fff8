// SPDX-License-Identifier: MIT
// What DOS works with, plugged in by the machine that builds it: the command tail, the date,
// the table of open files, and the command interpreter, which sits above DOS and reads its
// files.
#pragma once

#include <string>

#include "platform/dos.h"
#include "platform/dos/open_files.h"

struct DosWiring {
    std::string* commandTail = nullptr;
    DosDate* fixedDate = nullptr;  // year 0: the host's date
    OpenFileTable* openFiles = nullptr;
    void (*runCommandInterpreter)(const std::string& commandTail) = nullptr;
};

void plugDos(const DosWiring& wiring);
const DosWiring& dosWiring();
