// SPDX-License-Identifier: MIT
// The one way a platform operation reports that it failed: raised where the failure happens
// and caught only at the program's entry, which performs the error stop.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A fixed address per failing operation, shown in the error stop's report.
struct FailureAddress {
    uint16_t segment;
    uint16_t offset;
};

class PlatformFailure : public std::runtime_error {
public:
    PlatformFailure(std::string message, FailureAddress address)
        : std::runtime_error(message), message_(std::move(message)), address_(address) {}
    const std::string& message() const { return message_; }
    FailureAddress address() const { return address_; }

private:
    std::string message_;
    FailureAddress address_;
};

[[noreturn]] inline void raiseFailure(const std::string& message, FailureAddress address) {
    throw PlatformFailure(message, address);
}

// The addresses of the operations that can fail. Each operation has its own, so a report
// tells which one it was.
namespace failure_at {
inline constexpr FailureAddress setColour{0x1A2C, 0x0112};
inline constexpr FailureAddress readLineBreak{0x1A2C, 0x0254};
inline constexpr FailureAddress musicString{0x1B62, 0x0077};
inline constexpr FailureAddress soundTone{0x1B62, 0x00A4};
inline constexpr FailureAddress printerOpen{0x1C10, 0x0020};
inline constexpr FailureAddress printerWrite{0x1C10, 0x0134};
inline constexpr FailureAddress printerJobEnd{0x1C10, 0x0188};
}  // namespace failure_at

// Thrown to end the program normally with an exit code; caught at the entry like a failure.
struct ProgramEnd {
    int exitCode;
};

[[noreturn]] inline void endProgram(int exitCode) { throw ProgramEnd{exitCode}; }
