// SPDX-License-Identifier: MIT
// All of a set of bytes written to a descriptor, however many writes that takes.
#pragma once

#include <string_view>

// Goes on after a short write or a signal; false, with errno set, when the bytes could not all
// be written.
bool writeWhole(int fd, std::string_view bytes);
