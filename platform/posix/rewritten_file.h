// SPDX-License-Identifier: MIT
// A file that holds one set of bytes at a time, written again in place for the next: its
// pages stay from one to the next of a like size, where a new file would cost its making and
// its pages each time.
#pragma once

#include <cstdint>
#include <span>

// The file fd holds exactly bytes from now on; false when it could not be written.
bool rewriteFromStart(int fd, std::span<const uint8_t> bytes);
