// SPDX-License-Identifier: MIT
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/cp437/cp437_unicode.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
// Longest parameter text kept; a longer sequence is still read to its end and dropped.
constexpr size_t kMaxParameters = 32;
// Bracketed paste: CSI 200 ~ before the pasted text, CSI 201 ~ after it.
constexpr int kPasteStart = 200, kPasteEnd = 201;

// PC scan codes.
constexpr uint8_t kF1 = 59, kF11 = 133, kF12 = 134, kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77,
                  kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83, kShiftTab = 15, kCtrlAt = 3,
                  kCtrlF4 = 97;
constexpr uint8_t kF4 = kF1 + 3;

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4, Meta 8.
bool withCtrl(int modifier) { return modifier > 1 && ((modifier - 1) & 4) != 0; }

// The scan code of a cursor key by the final letter of its CSI or SS3 form, 0 when none.
uint8_t cursorKeyScanCode(uint8_t finalByte) {
    switch (finalByte) {
        case 'A':
        case 'a': return kUp;
        case 'B':
        case 'b': return kDown;
        case 'C':
        case 'c': return kRight;
        case 'D':
        case 'd': return kLeft;
        case 'H': return kHome;
        case 'F': return kEnd;
        default: return 0;
    }
}

// The scan code of a "CSI n ~" key (xterm, VTE, the Linux console, rxvt, screen), 0 when none.
uint8_t tildeKeyScanCode(int n) {
    switch (n) {
        case 1:
        case 7: return kHome;
        case 2: return kInsert;
        case 3: return kDelete;
        case 4:
        case 8: return kEnd;
        case 5: return kPageUp;
        case 6: return kPageDown;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return static_cast<uint8_t>(kF1 + n - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return static_cast<uint8_t>(kF1 + 5 + n - 17);
        case 23: return kF11;
        case 24: return kF12;
        default: return 0;
    }
}

// The numbers of a parameter text "a;b;c" (sub-parameters after ':' ignored); empty fields are 0.
std::vector<int> numbers(const std::string& parameters) {
    std::vector<int> result{0};
    bool inSubParameter = false;
    for (char c : parameters) {
        if (c == ';') {
            result.push_back(0);
            inSubParameter = false;
        } else if (c == ':') {
            inSubParameter = true;
        } else if (c >= '0' && c <= '9' && !inSubParameter) {
            result.back() = std::min(result.back() * 10 + (c - '0'), 100000);
        }
    }
    return result;
}

bool isPrivate(const std::string& parameters) {
    return !parameters.empty() &&
           (parameters[0] == '?' || parameters[0] == '>' || parameters[0] == '<' || parameters[0] == '=');
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, int64_t nowMs) {
    now_ = nowMs;
    for (char c : bytes) byte(static_cast<uint8_t>(c));
}

void KeyDecoder::expire(int64_t nowMs) {
    if (msUntilExpiry(nowMs) != 0) return;
    // A sequence cut short is dropped; only a lone Esc is a key.
    if (state_ == State::escape) key(std::string(1, char(kEsc)));
    state_ = State::ground;
}

int KeyDecoder::msUntilExpiry(int64_t nowMs) const {
    if (state_ == State::ground || state_ == State::utf8) return -1;
    const int64_t left = escapeSince_ + escapeTimeoutMs_ - nowMs;
    return left > 0 ? static_cast<int>(left) : 0;
}

std::vector<BufferedKey> KeyDecoder::takeKeys() {
    std::vector<BufferedKey> keys;
    keys.swap(keys_);
    return keys;
}

int KeyDecoder::takeRefusedCharacters() { return std::exchange(refusedCharacters_, 0); }

void KeyDecoder::byte(uint8_t b) {
    // Pasted text from elsewhere may end its lines in CR LF: that is one line end.
    const bool lineFeedAfterCr = paste_ != 0 && state_ == State::ground && b == '\n' && lastByte_ == '\r';
    lastByte_ = b;
    if (lineFeedAfterCr) return;
    switch (state_) {
        case State::ground: groundByte(b); break;
        case State::escape: escapeByte(b); break;
        case State::csi: csiByte(b); break;
        case State::ss3: ss3Byte(b); break;
        case State::linuxFunction: linuxFunctionByte(b); break;
        case State::utf8: utf8Byte(b); break;
    }
}

void KeyDecoder::extended(uint8_t scanCode) {
    std::string k(1, '\0');
    k += static_cast<char>(scanCode);
    key(std::move(k));
}

void KeyDecoder::functionKey(uint8_t scanCode, bool ctrl) {
    // Ctrl-F4 changes the disk in DOS emulators; Ctrl with another function key is that key.
    extended(ctrl && scanCode == kF4 ? kCtrlF4 : scanCode);
}

void KeyDecoder::groundByte(uint8_t b) {
    if (b == kEsc) {
        state_ = State::escape;
        escapeSince_ = now_;
    } else if (b == '\r' || b == '\n') {
        key("\r");
    } else if (b == 0x7F || b == '\b') {
        key("\b");
    } else if (b == 0) {
        extended(kCtrlAt);
    } else if (b < 0x80) {
        key(std::string(1, static_cast<char>(b)));
    } else if (b >= 0xC2 && b <= 0xF4) {
        utf8Length_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        utf8Remaining_ = utf8Length_ - 1;
        utf8Code_ = b & (b < 0xE0 ? 0x1F : b < 0xF0 ? 0x0F : 0x07);
        state_ = State::utf8;
    }
    // Any other byte above 7Fh cannot begin a UTF-8 character and is dropped.
}

void KeyDecoder::escapeByte(uint8_t b) {
    if (b == '[') {
        state_ = State::csi;
        parameters_.clear();
    } else if (b == 'O') {
        state_ = State::ss3;
        parameters_.clear();
    } else if (b == kEsc) {
        key(std::string(1, char(kEsc)));
        escapeSince_ = now_;
    } else {
        // Alt (Meta) sends Esc before the key; the modifier is ignored, the key is kept.
        state_ = State::ground;
        groundByte(b);
    }
}

void KeyDecoder::csiByte(uint8_t b) {
    if (b == '[' && parameters_.empty()) {
        state_ = State::linuxFunction;
    } else if (b == '$' && !isPrivate(parameters_)) {
        // rxvt ends shifted editing and function keys with '$' instead of '~'.
        state_ = State::ground;
        finishCsi('~');
    } else if (b >= 0x20 && b <= 0x3F) {
        if (parameters_.size() < kMaxParameters) parameters_ += static_cast<char>(b);
    } else if (b >= 0x40 && b <= 0x7E) {
        state_ = State::ground;
        finishCsi(b);
    } else {
        // Not part of any sequence: what came so far is dropped and the byte stands alone.
        state_ = State::ground;
        groundByte(b);
    }
}

void KeyDecoder::finishCsi(uint8_t finalByte) {
    if (isPrivate(parameters_)) return;
    const std::vector<int> n = numbers(parameters_);
    if (uint8_t scan = cursorKeyScanCode(finalByte)) {
        extended(scan);
    } else if (finalByte >= 'P' && finalByte <= 'S' && n[0] <= 1) {
        functionKey(static_cast<uint8_t>(kF1 + finalByte - 'P'), n.size() >= 2 && withCtrl(n[1]));
    } else if (finalByte == '~' && n[0] == kPasteStart) {
        paste_ = ++pastes_;
    } else if (finalByte == '~' && n[0] == kPasteEnd) {
        paste_ = 0;
    } else if (finalByte == '~' || finalByte == '^' || finalByte == '@') {
        if (n[0] == 27 && n.size() >= 3 && n[2] > 0 && n[2] < 0x80) {
            // xterm's modifyOtherKeys form: the key's own character.
            groundByte(static_cast<uint8_t>(n[2]));
        } else if (uint8_t tildeScan = tildeKeyScanCode(n[0])) {
            // rxvt ends a key with Ctrl held in '^', others give the modifier as a parameter.
            functionKey(tildeScan, finalByte == '^' || finalByte == '@' || (n.size() >= 2 && withCtrl(n[1])));
        }
    } else if (finalByte == 'u' && n[0] > 0 && n[0] < 0x80 && n[0] != kEsc) {
        // The "CSI code u" form of newer terminals.
        groundByte(static_cast<uint8_t>(n[0]));
    } else if (finalByte == 'u' && n[0] == kEsc) {
        key(std::string(1, char(kEsc)));
    } else if (finalByte == 'Z') {
        extended(kShiftTab);
    }
    // Anything else (focus reports, answers to queries, keys the PC does not have) is dropped.
}

void KeyDecoder::ss3Byte(uint8_t b) {
    if ((b >= '0' && b <= '9') || b == ';') {
        // Some terminals put a modifier number here ("ESC O 5 P").
        if (parameters_.size() < kMaxParameters) parameters_ += static_cast<char>(b);
        return;
    }
    state_ = State::ground;
    if (uint8_t scan = cursorKeyScanCode(b)) {
        extended(scan);
    } else if (b >= 'P' && b <= 'S') {
        const std::vector<int> n = numbers(parameters_);
        functionKey(static_cast<uint8_t>(kF1 + b - 'P'), withCtrl(n.back()));
    } else if (b == 'M') {
        key("\r");  // keypad Enter
    } else if (b >= 'j' && b <= 'y') {
        // The application keypad: * + , - . / and the digits.
        key(std::string(1, "*+,-./0123456789"[b - 'j']));
    } else if (b == 'X') {
        key("=");
    } else if (b < 0x20 || b > 0x7E) {
        groundByte(b);
    }
}

void KeyDecoder::linuxFunctionByte(uint8_t b) {
    state_ = State::ground;
    if (b >= 'A' && b <= 'E') {
        extended(static_cast<uint8_t>(kF1 + b - 'A'));
    } else if (b < 0x20 || b > 0x7E) {
        groundByte(b);
    }
}

void KeyDecoder::utf8Byte(uint8_t b) {
    if ((b & 0xC0) != 0x80) {
        state_ = State::ground;
        groundByte(b);
        return;
    }
    utf8Code_ = (utf8Code_ << 6) | (b & 0x3F);
    if (--utf8Remaining_ > 0) return;
    state_ = State::ground;
    const bool overlong = (utf8Length_ == 3 && utf8Code_ < 0x800) || (utf8Length_ == 4 && utf8Code_ < 0x10000);
    const bool invalid = utf8Code_ > 0x10FFFF || (utf8Code_ >= 0xD800 && utf8Code_ <= 0xDFFF);
    if (overlong || invalid) return;
    if (auto cp = cp437::fromUnicode(utf8Code_))
        key(std::string(1, static_cast<char>(*cp)));
    else
        ++refusedCharacters_;
}
