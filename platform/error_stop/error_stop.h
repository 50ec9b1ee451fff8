// The end of the program after a platform failure: the report at the cursor, one key.
#pragma once

#include <string_view>

#include "platform/failure.h"

// Ctrl-C or Ctrl-Break during line entry: the report is "*Break*" alone, the end the same.
class BreakRequest : public PlatformFailure {
public:
    BreakRequest() : PlatformFailure("*Break*", failure_at::readLineBreak) {}
};

// Writes the report naming the program's module, waits for a key and gives the exit status
// the program ends with.
int performErrorStop(const PlatformFailure& failure, std::string_view moduleName);
