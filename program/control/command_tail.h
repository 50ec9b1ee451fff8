// SPDX-License-Identifier: MIT
// Reading the settings out of the DOS command tail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "program/state/app_state.h"

// The tail as the options are looked for in it: leading blanks removed, cut before the
// carriage return that closes it, "a" to "z" in upper case.
std::string commandTailText(const std::string& rawTail);

// Rows 1 to 17 of the option table, each option found anywhere in the tail assigning its
// value in table order.
void applyTailOptions(const std::string& tail);

// The label size the tail chooses (as applyTailOptions would set it), the default when it
// names none; for the host, which must know it before the program starts.
LabelSize labelSizeOfTail(const std::string& tail);

// The colour of the "[" option, or none when the tail has neither "[" nor "]", or when the
// number read is no colour of the text screen (outside 0 to 31). A "[" with no "]" reads to
// the end of the tail.
std::optional<int16_t> colourOption(const std::string& tail);
