// SPDX-License-Identifier: MIT
// The end of the program after a platform failure: the report at the cursor, one key.
#pragma once

#include <string_view>

#include "platform/failure.h"

// Ctrl-C or Ctrl-Break during line entry: the report is "*Break*" alone, the end the same.
class BreakRequest : public PlatformFailure {
public:
    BreakRequest() : PlatformFailure("*Break*", failure_at::readLineBreak) {}
};

// What the error stop asks of the devices above it, plugged in by the machine.
struct ErrorStopWiring {
    void (*flushTypeAhead)() = nullptr;
    void (*present)() = nullptr;
};
void plugErrorStop(const ErrorStopWiring& wiring);

// Writes the report naming the program's module, waits for a key and gives the exit status
// the program ends with.
int performErrorStop(const PlatformFailure& failure, std::string_view moduleName);
