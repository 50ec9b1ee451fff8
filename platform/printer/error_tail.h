// SPDX-License-Identifier: MIT
// The end of what a spooler wrote on its standard error: kept in a bounded buffer, so that a
// chatty spooler never blocks on it and never fills memory, and its last lines can say why
// a job failed.
#pragma once

#include <string>

class ErrorTail {
public:
    static constexpr size_t kKeptBytes = 4096;
    // Reads what is waiting on a non-blocking descriptor, without waiting for more.
    void readFrom(int fd);
    // The last `count` lines that hold something, joined with "; ", control characters
    // replaced, and the shell's "sh: 1: " before its own complaints left out.
    std::string lastLines(int count) const;
    void clear() { text_.clear(); }

private:
    std::string text_;
};
