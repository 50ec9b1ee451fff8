// SPDX-License-Identifier: MIT
#include "platform/display/video.h"

// Keeps an 80 x 25 page of character and attribute pairs and counts its changes, so a presenter
// can compare generations. Fitting an adapter resets the mode and decides which segment storeCell
// accepts.
void VideoAdapter::fitMonochrome(bool mono) {
    mono_ = mono;
    mode_ = textMode();
}

void VideoAdapter::storeCell(uint16_t segment, uint16_t offset, uint16_t cell) {
    (segment == kMonoSegment ? monoStores_ : colourStores_)++;
    // The last offset taken is 3998, as a cell needs two bytes; refused stores are still counted
    // above.
    if (!decodes(segment) || offset > kScreenBytes - 2) return;
    memory_[offset] = static_cast<uint8_t>(cell & 0xFF);
    memory_[offset + 1] = static_cast<uint8_t>(cell >> 8);
    ++generation_;
}

uint8_t VideoAdapter::readStatusPort() {
    ++statusReads_;
    status_ ^= 0x09;
    return status_;
}

void VideoAdapter::putCell(int row, int column, uint8_t character, uint8_t attribute) {
    const size_t i = index(row, column);
    memory_[i] = character;
    memory_[i + 1] = attribute;
    ++generation_;
}

void VideoAdapter::clear(uint8_t attribute) {
    for (size_t i = 0; i < memory_.size(); i += 2) {
        memory_[i] = ' ';
        memory_[i + 1] = attribute;
    }
    ++generation_;
}
