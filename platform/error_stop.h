// The end of the program after a platform failure: the report at the cursor, one key.
#pragma once

#include "platform/failure.h"

// Writes the report, waits for a key and gives the exit status the program ends with.
int performErrorStop(const PlatformFailure& failure);
