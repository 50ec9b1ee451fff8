// SPDX-License-Identifier: MIT
#include "platform/dos.h"

#include <ctime>

#include "platform/dos/dos_wiring.h"

namespace {
// Answers the program's DOS requests through one record of pointers, which starts out null and is
// followed unchecked, so plugDos has to run before the other calls.
constinit DosWiring wiring{};
}  // namespace

void plugDos(const DosWiring& plugged) { wiring = plugged; }
const DosWiring& dosWiring() { return wiring; }

DosDate dosSystemDate() {
    if (const DosDate fixed = *wiring.fixedDate; fixed.year != 0) return fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 99 and 11 mean December 1999.
    return DosDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void fixDosSystemDate(DosDate date) { *wiring.fixedDate = date; }

std::string dosCommandTail() { return *wiring.commandTail; }

void dosRunCommandInterpreter(const std::string& commandTail) { wiring.runCommandInterpreter(commandTail); }
