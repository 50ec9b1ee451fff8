// SPDX-License-Identifier: MIT
// One session at a time writes the documents of a folder: an advisory lock (flock) on the
// folder, held from reading a document to moving its new version into place. The document
// cannot hold the lock itself, since every version is a new file moved over the old one, and
// a lock file would stay beside the document for good.
#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

namespace escp {

// Another session held the lock for longer than the wait allows.
struct DocumentBusy : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class DocumentLock {
public:
    // Waits at most limit for another session to let go; waiting is called once when the lock
    // is not free at once. Throws DocumentBusy when the limit passes. A folder that cannot be
    // opened for reading is written without the lock.
    DocumentLock(const std::string& documentPath, std::chrono::milliseconds limit,
                 const std::function<void()>& waiting);
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace escp
