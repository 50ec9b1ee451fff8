// SPDX-License-Identifier: MIT
// A 140K Apple II floppy image seen in the other of its two sector orders: a ProDOS-ordered
// (.po) image as DOS 3.3 orders it, or a DOS-ordered (.dsk, .do) one as ProDOS orders it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/disk_images/byte_source.h"

// 35 tracks of 16 sectors of 256 bytes.
constexpr uint64_t kApple2FloppyBytes = 143360;

// Within a track each order puts the other's sector s at a place that maps back to s, so the
// one view serves both ways.
class OtherSectorOrder : public ByteSource {
public:
    explicit OtherSectorOrder(ByteSource& disk) : disk_(disk) {}
    uint64_t size() const override { return disk_.size(); }
    bool read(uint64_t offset, size_t length, uint8_t* out) override;

private:
    ByteSource& disk_;
};
