// SPDX-License-Identifier: MIT
// Where a terminal presenter's bytes go and how large the terminal is.
#pragma once

#include <string_view>

struct TerminalSize {
    int columns = 80;
    int rows = 25;
    bool operator==(const TerminalSize&) const = default;
};

class TerminalOutput {
public:
    virtual ~TerminalOutput() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual TerminalSize size() = 0;
};

// A file descriptor that is a terminal, usually standard output.
class FdTerminalOutput : public TerminalOutput {
public:
    explicit FdTerminalOutput(int fd) : fd_(fd) {}
    // Writes everything; a terminal that has gone away loses the bytes quietly.
    void write(std::string_view bytes) override;
    // The window size the kernel knows, 80 x 25 when it knows none.
    TerminalSize size() override;

private:
    int fd_;
};
