// The Unicode character for each byte of code page 437, as the IBM character set prints it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Bytes 1-31 and 127 get the IBM graphic symbols (smileys, arrows, the house); 0 is a blank.
char32_t cp437ToUnicode(unsigned char byte);
// UTF-8 of one character.
void appendUtf8(std::string& out, char32_t code);
std::string cp437ToUtf8(std::string_view bytes);
