// SPDX-License-Identifier: MIT
#include "platform/documents/staging/atomic_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace escp {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), staged_(path_) {
    // The stream gets a descriptor of its own, so closing it leaves the one from staged_ alone.
    const int fd = dup(staged_.create(path_));
    stream_ = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (stream_ == nullptr) {
        // Saved first, since close() may change errno.
        const int error = errno;
        if (fd >= 0) close(fd);
        throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(error));
    }
}

AtomicFile::~AtomicFile() {
    if (stream_ != nullptr) std::fclose(stream_);
}

void AtomicFile::commit() {
    // ferror also reports writes that failed before this flush.
    const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    const int error = errno;
    const bool closed = std::fclose(stream_) == 0;
    // Keeps the destructor from closing the stream again, also when the throw below is taken.
    stream_ = nullptr;
    if (!written || !closed) {
        throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(written ? errno : error));
    }
    staged_.commit();
}

}  // namespace escp
