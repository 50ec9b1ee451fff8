// SPDX-License-Identifier: MIT
// Read-only access to the bytes of a disk: an image file, a block device, or memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Fills out with length bytes from offset; false when any of them lies past the end or
    // cannot be read.
    virtual bool read(uint64_t offset, size_t length, uint8_t* out) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, size_t length, uint8_t* out) override;

private:
    const uint8_t* data_;
    size_t size_;
};

// A file or block device opened read-only; pread keeps every read within its size.
class FileSource : public ByteSource {
public:
    FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, size_t length, uint8_t* out) override;
    // The errno of the last failed read, 0 after a read past the end.
    int lastError() const { return lastError_; }

private:
    int fd_;
    uint64_t size_;
    int lastError_ = 0;
};

// A disk whose last sectors are missing from its image: they read as zeros up to size.
class ZeroPaddedSource : public ByteSource {
public:
    ZeroPaddedSource(ByteSource& disk, uint64_t size) : disk_(disk), size_(std::max(size, disk.size())) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, size_t length, uint8_t* out) override;

private:
    ByteSource& disk_;
    uint64_t size_;
};
