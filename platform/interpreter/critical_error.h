// SPDX-License-Identifier: MIT
// DOS's critical-error question for a drive that cannot be read.
#pragma once

#include <optional>
#include <string>

#include "platform/drives/disk_listing.h"

enum class CriticalAnswer { abort, retry, fail };

// Whether anyone is at the keyboard to answer. In batch mode no one is: each question is
// answered Fail at once, and the failure kept until the command interpreter ends.
struct CriticalErrors {
    bool failUnasked = false;
    std::optional<std::string> unaskedFailure;  // the message of the last one answered unasked
};

// The machine plugs its own in when it is built.
void plugCriticalErrors(CriticalErrors& errors);

// "Not ready reading drive A" and the like; empty for a fault that is no critical error.
std::string criticalErrorMessage(DriveFault fault, char drive);

// Writes the message and "Abort, Retry, Fail?" at the cursor and waits for A, R or F (any case;
// other keys are ignored), echoing the letter and a line end as DOS does.
CriticalAnswer askCriticalError(const std::string& message);

// Batch mode on or off.
void answerCriticalErrorsUnasked(bool on);
// The message of the failure answered unasked since the last call, taken out.
std::optional<std::string> takeUnaskedFailure();
