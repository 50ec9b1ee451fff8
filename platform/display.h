// SPDX-License-Identifier: MIT
// The display adapter as a program reaches it directly: the video mode, the colour adapter's
// status port and 16-bit stores into screen memory.
#pragma once

#include <cstdint>

inline constexpr uint16_t kColourSegment = 0xB800;
inline constexpr uint16_t kMonoSegment = 0xB000;

uint8_t videoMode();
// Port 3DAh: bit 0 display enable, bit 3 vertical retrace.
uint8_t readVideoStatusPort();
// One store of a character (low byte) and attribute (high byte) at a byte offset of a segment.
void storeScreenCell(uint16_t segment, uint16_t offset, uint16_t cell);
