// SPDX-License-Identifier: MIT
#include "platform/documents/pdf/pdf_document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/documents/pdf/pdf_unfinished_update.h"
#include "platform/documents/staging/staged_files.h"
#include "platform/paper/paper_record.h"

namespace escp {
namespace {

// Holds the descriptor of one document and two lengths: what the file has and how far its whole
// updates reach. A missing or empty file leaves no descriptor, and create then makes the document
// through a staged file. append writes after the known length and moves that length on only after
// the sync. dropUnfinished has to run before append, or the new update would follow the unfinished
// bytes.
std::runtime_error writeFailure(const std::string& path, int error) {
    return std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

// 0 when every byte went, else the error.
int writeAllAt(int fd, const std::string& bytes, uint64_t at) {
    // pwrite may take fewer bytes than it is given, so the rest is tried again from where it
    // stopped.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

PdfDocumentFile::PdfDocumentFile(std::string path) : path_(std::move(path)) {
    int fd = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    // A document that may not be written can still be opened and read; append later reports the
    // error kept here.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        openError_ = errno;
        fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    }
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || status.st_size == 0) {
        if (fd >= 0) close(fd);
        return;
    }
    fd_ = fd;
    length_ = whole_ = static_cast<uint64_t>(status.st_size);
    // When no end is found, whole_ stays at the full length.
    if (const auto end = endOfWholeUpdates(fd_, length_)) whole_ = *end;
}

PdfDocumentFile::~PdfDocumentFile() {
    if (fd_ >= 0) close(fd_);
}

void PdfDocumentFile::dropUnfinished() {
    if (whole_ == length_) return;
    if (openError_ != 0 || ftruncate(fd_, static_cast<off_t>(whole_)) != 0) {
        throw DocumentRefused{std::string("its last update is unfinished and cannot be taken off (") +
                              std::strerror(openError_ != 0 ? openError_ : errno) + ")"};
    }
    fdatasync(fd_);
    length_ = whole_;
}

void PdfDocumentFile::create(const std::string& bytes) {
    StagedFiles staged(path_);
    const int fd = staged.create(path_);
    if (const int error = writeAllAt(fd, bytes, 0)) throw writeFailure(path_, error);
    // The duplicate is made before the commit, so a failure here leaves the path as it was.
    const int kept = dup(fd);
    if (kept < 0) throw std::runtime_error("cannot keep " + path_ + ": " + std::strerror(errno));
    try {
        staged.commit();
    } catch (...) {
        close(kept);
        throw;
    }
    if (fd_ >= 0) close(fd_);
    fd_ = kept;
    openError_ = 0;
    length_ = whole_ = bytes.size();
}

// Synced before it counts: a print run is only reported printed once its update is on disk.
void PdfDocumentFile::append(const std::string& update) {
    if (openError_ != 0) throw writeFailure(path_, openError_);
    int error = writeAllAt(fd_, update, length_);
    // EINVAL means that the file does not support syncing, which is not a failed write.
    if (error == 0 && fdatasync(fd_) != 0 && errno != EINVAL) error = errno;
    if (error != 0) {
        // What part of the update went is taken off; what cannot be is dropped by the next session.
        if (ftruncate(fd_, static_cast<off_t>(length_)) == 0) fdatasync(fd_);
        throw writeFailure(path_, error);
    }
    length_ = whole_ = length_ + update.size();
}

}  // namespace escp
