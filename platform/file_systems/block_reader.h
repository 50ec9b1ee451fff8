// SPDX-License-Identifier: MIT
// What every file system reader needs of a disk: whole blocks by number, never one past the
// end, and (from byte_order.h) the byte orders the systems store their numbers in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/disk_images/byte_order.h"
#include "platform/disk_images/byte_source.h"

class BlockReader {
public:
    BlockReader(ByteSource& disk, size_t blockSize) : disk_(disk), blockSize_(blockSize) {}
    uint64_t blockCount() const { return disk_.size() / blockSize_; }
    size_t blockSize() const { return blockSize_; }
    // Fills out with the block; false for a block past the end or one that cannot be read.
    bool read(uint64_t block, std::vector<uint8_t>& out) {
        if (block >= blockCount()) return false;
        out.resize(blockSize_);
        return disk_.read(block * blockSize_, blockSize_, out.data());
    }

private:
    ByteSource& disk_;
    size_t blockSize_;
};
