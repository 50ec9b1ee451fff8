// SPDX-License-Identifier: MIT
// The Amiga reader on arbitrary bytes, as they stand and laid out as a floppy whose root and
// tree are in a small input: any verdict is fine, a crash, a hang or a read outside is not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/amiga_disk.h"

namespace {

constexpr uint64_t kBootBytes = 1024;
constexpr uint64_t kRootOffset = 880 * 512;
constexpr uint64_t kFloppyBytes = 1760 * 512;

// A double-density floppy: the input's first 1024 bytes are its boot block, the rest its
// blocks from the root (880) on; every other block reads as zeros, as on an unused disk.
class SeededFloppy : public ByteSource {
public:
    SeededFloppy(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t size() const override { return kFloppyBytes; }
    bool read(uint64_t offset, size_t length, uint8_t* out) override {
        if (offset > kFloppyBytes || length > kFloppyBytes - offset) return false;
        std::memset(out, 0, length);
        copy(offset, length, out, 0, 0, std::min<uint64_t>(size_, kBootBytes));
        if (size_ > kBootBytes) copy(offset, length, out, kRootOffset, kBootBytes, size_ - kBootBytes);
        return true;
    }

private:
    // What of [offset, offset + length) lies at disk [at, at + count), taken from the input at from.
    void copy(uint64_t offset, size_t length, uint8_t* out, uint64_t at, uint64_t from, uint64_t count) const {
        const uint64_t begin = std::max(offset, at), end = std::min(offset + length, at + count);
        if (begin < end) std::memcpy(out + (begin - offset), data_ + from + (begin - at), end - begin);
    }
    const uint8_t* data_;
    size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource raw(data, size);
    readAmigaDisk(raw);
    SeededFloppy floppy(data, size);
    readAmigaDisk(floppy);
    return 0;
}
