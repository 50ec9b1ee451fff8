// SPDX-License-Identifier: MIT
// Code page 437 and Unicode, both ways: the IBM PC's character set as its display adapter and
// its printers draw it, glyphs for the control bytes included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// Byte 0 shows as a blank; 1-31 and 127 are the PC's graphic symbols.
char32_t toUnicode(uint8_t byte);
// The byte that shows this character, if code page 437 has one. Control characters map to
// themselves, so typed text keeps its meaning.
std::optional<uint8_t> fromUnicode(char32_t code);
// One character as UTF-8.
void appendUtf8(std::string& out, char32_t code);
// The length of the well-formed UTF-8 character at text[at] (no overlong form, no surrogate,
// nothing past U+10FFFF); 0 when the bytes there are no character.
size_t utf8SequenceLength(std::string_view text, size_t at);
// Code page 437 text as UTF-8, a glyph for every byte.
std::string utf8OfCp437(std::string_view text);

}  // namespace cp437
