// SPDX-License-Identifier: MIT
#include "platform/posix/rewritten_file.h"

#include <unistd.h>

#include <cerrno>

// Sets the file's length first, then overwrites its bytes from offset 0.
bool rewriteFromStart(int fd, std::span<const uint8_t> bytes) {
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return false;
    for (size_t done = 0; done < bytes.size();) {
        // pwrite takes its own offset, so the descriptor's file position doesn't matter and short
        // writes resume at done.
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
