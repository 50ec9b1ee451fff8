// SPDX-License-Identifier: MIT
#include "platform/file_systems/petscii.h"

namespace {

// Turns a padded name field into UTF-8 one byte at a time, stopping at the first pad byte or at
// length, whichever comes first.
constexpr uint8_t kShiftedSpace = 0xA0;

bool isShiftedLetter(uint8_t code) { return (code >= 0x61 && code <= 0x7A) || (code >= 0xC1 && code <= 0xDA); }

void appendCharacter(std::string& out, uint8_t code) {
    switch (code) {
        case 0x5C: out += "\u00A3"; return;  // pound sign
        case 0x5E: out += "\u2191"; return;  // up arrow
        case 0x5F: out += "\u2190"; return;  // left arrow
        case 0x7E:
        case 0xDE:
        case 0xFF: out += "\u03C0"; return;  // pi
        default: break;
    }
    // The switch has already taken 0x5C, which lies in this range. 0x41 passes through as 'A';
    // 0x61 and 0xC1 both have low five bits of 1 and become 'a'.
    if (code >= 0x20 && code <= 0x5D)
        out += static_cast<char>(code);
    else if (isShiftedLetter(code))
        out += static_cast<char>('a' + (code & 0x1F) - 1);
    else
        out += '_';
}

}  // namespace

std::string petsciiName(const uint8_t* field, size_t length) {
    std::string name;
    for (size_t i = 0; i < length && field[i] != kShiftedSpace; ++i) appendCharacter(name, field[i]);
    return name;
}
