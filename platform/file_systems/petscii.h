// SPDX-License-Identifier: MIT
// Commodore's PETSCII text in UTF-8, as the machine shows it on power-up: letters upper case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A name field of a Commodore disk: its text up to the shifted space (0xA0) that pads it.
// The shifted letters, shown as graphics on power-up, are the lower-case letters; other
// graphics and control codes are "_".
std::string petsciiName(const uint8_t* field, size_t length);
