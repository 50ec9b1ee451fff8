// SPDX-License-Identifier: MIT
#include "platform/documents/staging/document_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/documents/staging/staged_files.h"

namespace escp {

DocumentLock::DocumentLock(const std::string& documentPath, std::chrono::milliseconds limit,
                           const std::function<void()>& waiting) {
    fd_ = open(documentFolderOf(documentPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool told = false;
    // Polled rather than blocking, so that the wait is bounded without a timer signal.
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(fd_);
            fd_ = -1;
            return;
        }
        if (!told && waiting) waiting();
        told = true;
        if (std::chrono::steady_clock::now() >= deadline) {
            close(fd_);
            fd_ = -1;
            throw DocumentBusy("another session is still writing " + documentPath);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

DocumentLock::~DocumentLock() {
    if (fd_ >= 0) close(fd_);  // closing the only descriptor lets go of the lock
}

}  // namespace escp
