// SPDX-License-Identifier: MIT
#include "platform/disk_images/byte_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// Serves byte ranges from memory, from a file descriptor, or from another source extended with
// zeros. Each read first refuses a range not wholly inside size_, then fills all of out or returns
// false. The check subtracts rather than adds, so a huge offset cannot wrap round and pass.
bool withinSize(uint64_t offset, size_t length, uint64_t size) { return offset <= size && length <= size - offset; }
}  // namespace

bool MemorySource::read(uint64_t offset, size_t length, uint8_t* out) {
    if (!withinSize(offset, length, size_)) return false;
    if (length > 0) std::memcpy(out, data_ + offset, length);
    return true;
}

bool FileSource::read(uint64_t offset, size_t length, uint8_t* out) {
    // Stays 0 for a bad range or an early end of file; only a failed pread sets it.
    lastError_ = 0;
    if (!withinSize(offset, length, size_)) return false;
    size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            lastError_ = got < 0 ? errno : 0;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool ZeroPaddedSource::read(uint64_t offset, size_t length, uint8_t* out) {
    if (!withinSize(offset, length, size_)) return false;
    const uint64_t present = disk_.size();
    // With 1000 bytes present, reading 512 at offset 512 takes 488 from disk_ and zeroes the other
    // 24.
    const size_t inside = offset >= present ? 0 : static_cast<size_t>(std::min<uint64_t>(length, present - offset));
    if (inside > 0 && !disk_.read(offset, inside, out)) return false;
    std::fill(out + inside, out + length, uint8_t{0});
    return true;
}
