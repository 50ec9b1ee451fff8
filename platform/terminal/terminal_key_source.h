// SPDX-License-Identifier: MIT
// Keys from the terminal on standard input: read when they arrive, decoded, put into the
// keyboard buffer. Waiting sleeps in the kernel, so an idle program costs no CPU.
#pragma once

#include <string>

#include "platform/keyboard/keyboard.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/locale_input.h"

class TerminalKeySource : public KeySource {
public:
    // charset: the locale's, in which the terminal sends what is typed.
    explicit TerminalKeySource(int fd, const std::string& charset = "UTF-8") : fd_(fd), input_(charset) {}
    // Ends the program (exit status 129) when the terminal hangs up, and ends it after an
    // ending signal that arrived while it waited (128 + the signal's number). A resize or a
    // resume cuts the wait short, so that the caller can redraw.
    void pump(Keyboard& keyboard, int timeoutMs) override;
    int inputFd() const override { return fd_; }

private:
    // One wait of at most timeoutMs (-1: no limit); false when a signal cut it short.
    bool waitAndRead(int timeoutMs);
    void readInput();
    void deliverKeys(Keyboard& keyboard);
    [[noreturn]] void hangUp();

    int fd_;
    LocaleInput input_;
    KeyDecoder decoder_;
};
