// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends into PC keys as the keyboard buffer holds them: one code
// page 437 character, or NUL and a scan code for a function or cursor key.
//
// The decoder has no clock. The caller hands it the time of each read, and tells it when time
// has passed without input, so that an Esc on its own is told from the start of a sequence.
//
// Text a terminal pastes in bracketed paste mode (between ESC [ 200 ~ and ESC [ 201 ~) gives
// keys that carry the number of their paste, so that a paste is never taken for typing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard/keyboard.h"

class KeyDecoder {
public:
    // How long an Esc waits for the rest of a sequence.
    static constexpr int kDefaultEscapeTimeoutMs = 40;
    explicit KeyDecoder(int escapeTimeoutMs = kDefaultEscapeTimeoutMs) : escapeTimeoutMs_(escapeTimeoutMs) {}

    // Bytes read at nowMs (any clock, in milliseconds).
    void feed(std::string_view bytes, int64_t nowMs);
    // No input until nowMs: a waiting Esc whose time is up becomes the Esc key.
    void expire(int64_t nowMs);
    // How long the caller may wait for input before calling expire; -1 when nothing waits.
    int msUntilExpiry(int64_t nowMs) const;

    // The keys decoded so far, oldest first; they leave the decoder.
    std::vector<BufferedKey> takeKeys();
    // How many typed characters had no code page 437 form since the last call; they are
    // refused with the bell rather than dropped in silence.
    int takeRefusedCharacters();

private:
    enum class State { ground, escape, csi, ss3, linuxFunction, utf8 };
    void byte(uint8_t b);
    void groundByte(uint8_t b);
    void escapeByte(uint8_t b);
    void csiByte(uint8_t b);
    void ss3Byte(uint8_t b);
    void linuxFunctionByte(uint8_t b);
    void utf8Byte(uint8_t b);
    void finishCsi(uint8_t finalByte);
    void key(std::string k) { keys_.push_back(BufferedKey{std::move(k), paste_}); }
    void extended(uint8_t scanCode);
    void functionKey(uint8_t scanCode, bool ctrl);

    int escapeTimeoutMs_;
    State state_ = State::ground;
    int64_t escapeSince_ = 0;
    int64_t now_ = 0;
    std::string parameters_;
    uint32_t utf8Code_ = 0;
    int utf8Remaining_ = 0;
    int utf8Length_ = 0;
    std::vector<BufferedKey> keys_;
    int paste_ = 0;  // the paste under way, 0 outside one
    int pastes_ = 0;
    uint8_t lastByte_ = 0;
    int refusedCharacters_ = 0;
};
