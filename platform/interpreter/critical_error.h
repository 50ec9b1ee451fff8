// DOS's critical-error question for a drive that cannot be read.
#pragma once

#include <string>

#include "platform/drives/disk_listing.h"

enum class CriticalAnswer { abort, retry, fail };

// "Not ready reading drive A" and the like; empty for a fault that is no critical error.
std::string criticalErrorMessage(DriveFault fault, char drive);

// Writes the message and "Abort, Retry, Fail?" at the cursor and waits for A, R or F (any case;
// other keys are ignored), echoing the letter and a line end as DOS does.
CriticalAnswer askCriticalError(const std::string& message);
