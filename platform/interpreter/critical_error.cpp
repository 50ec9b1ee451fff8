// SPDX-License-Identifier: MIT
#include "platform/interpreter/critical_error.h"

#include <utility>

#include "platform/console.h"

// Turns a drive fault into DOS's wording and puts the question to the user, or answers it in their
// place in batch mode. The DIR command asks for the message first and puts the question only when
// that is not empty. The batch switch and the kept failure live in an object plugged in from
// outside, which must happen before a question is put or batch mode is changed.
std::string criticalErrorMessage(DriveFault fault, char drive) {
    const std::string reading = std::string(" reading drive ") + drive;
    switch (fault) {
        case DriveFault::notReady: return "Not ready" + reading;
        case DriveFault::generalFailure: return "General failure" + reading;
        case DriveFault::invalidMedia: return "Invalid media type" + reading;
        default: return {};
    }
}

namespace {
constinit CriticalErrors* plugged = nullptr;
}  // namespace

void plugCriticalErrors(CriticalErrors& errors) { plugged = &errors; }

CriticalAnswer askCriticalError(const std::string& message) {
    writeStandardOutput("\r\n" + message + "\r\nAbort, Retry, Fail?");
    // Question and answer still go to the screen, as if F had been pressed; a later failure
    // overwrites the kept message.
    if (CriticalErrors& errors = *plugged; errors.failUnasked) {
        writeStandardOutput("F\r\n");
        errors.unaskedFailure = message;
        return CriticalAnswer::fail;
    }
    for (;;) {
        const std::string key = waitForKey();
        // An extended key is two characters, NUL and scan code, so it is ignored here.
        if (key.size() != 1) continue;
        const char letter = key[0];
        CriticalAnswer answer;
        switch (letter) {
            case 'A':
            case 'a': answer = CriticalAnswer::abort; break;
            case 'R':
            case 'r': answer = CriticalAnswer::retry; break;
            case 'F':
            case 'f': answer = CriticalAnswer::fail; break;
            // This continues the loop, not the switch: the next key is awaited without an echo.
            default: continue;
        }
        writeStandardOutput(std::string(1, letter) + "\r\n");
        return answer;
    }
}

void answerCriticalErrorsUnasked(bool on) {
    plugged->failUnasked = on;
    plugged->unaskedFailure.reset();
}

std::optional<std::string> takeUnaskedFailure() { return std::exchange(plugged->unaskedFailure, std::nullopt); }
