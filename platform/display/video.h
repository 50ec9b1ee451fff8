// SPDX-License-Identifier: MIT
// The text-mode display adapter: screen memory, the current mode and the colour adapter's
// status register. The console and the stored-screen copy both write into this memory; a
// presenter shows it to the user.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/display.h"

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;

class VideoAdapter {
public:
    // Powered on as the BIOS leaves it: blanks, light grey on black.
    VideoAdapter() { clear(7); }

    // The adapter the machine has: colour (modes 2 and 3) or monochrome (mode 7).
    void fitMonochrome(bool mono);
    bool monochrome() const { return mono_; }

    uint8_t mode() const { return mode_; }
    void setMode(uint8_t mode) { mode_ = mode; }
    // The mode number of the 80 x 25 text mode this adapter has.
    uint8_t textMode() const { return mono_ ? 7 : 3; }

    // One 16-bit store (character in the low byte, attribute in the high byte) at a byte
    // offset of the segment; stores outside the visible page, or to a segment the adapter
    // does not decode, change nothing that is shown.
    void storeCell(uint16_t segment, uint16_t offset, uint16_t cell);

    // Port 3DAh. Bit 0 (display enable) and bit 3 (vertical retrace) toggle on every read,
    // so a wait for either state ends at once.
    uint8_t readStatusPort();
    uint32_t statusReads() const { return statusReads_; }
    uint32_t cellStores(uint16_t segment) const { return segment == kMonoSegment ? monoStores_ : colourStores_; }

    uint8_t charAt(int row, int column) const { return memory_[index(row, column)]; }
    uint8_t attrAt(int row, int column) const { return memory_[index(row, column) + 1]; }
    void putCell(int row, int column, uint8_t character, uint8_t attribute);
    const std::array<uint8_t, kScreenBytes>& memory() const { return memory_; }
    void clear(uint8_t attribute = 7);

    // Counts every change to the shown memory, so a presenter can tell that nothing changed.
    uint64_t generation() const { return generation_; }

private:
    static size_t index(int row, int column) {
        return static_cast<size_t>((row - 1) * kScreenColumns + (column - 1)) * 2;
    }
    bool decodes(uint16_t segment) const { return segment == (mono_ ? kMonoSegment : kColourSegment); }

    std::array<uint8_t, kScreenBytes> memory_{};
    bool mono_ = false;
    uint8_t mode_ = 3;
    uint8_t status_ = 0;
    uint32_t statusReads_ = 0;
    uint32_t colourStores_ = 0;
    uint32_t monoStores_ = 0;
    uint64_t generation_ = 0;
};
