#include "platform/dos.h"

#include <ctime>

#include "platform/interpreter/command_interpreter.h"
#include "platform/machine.h"

DosDate dosSystemDate() {
    if (const DosDate fixed = pc().fixedDate; fixed.year != 0) return fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DosDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void fixDosSystemDate(DosDate date) { pc().fixedDate = date; }

std::string dosCommandTail() { return pc().commandTail; }

void dosRunCommandInterpreter(const std::string& commandTail) { runCommandInterpreter(commandTail); }
