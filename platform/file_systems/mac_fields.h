// SPDX-License-Identifier: MIT
// What the Macintosh's file systems, HFS and the older MFS, keep alike: names in Mac Roman and
// dates as seconds since 1904 in local time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_systems/foreign_tree.h"

// Every byte is a character: ASCII below 0x80, Mac Roman's own above.
std::string macRomanToUtf8(const uint8_t* text, size_t length);
// 0 is a date never set, which is unknown.
ForeignTime macTime(uint32_t secondsSince1904);
