// SPDX-License-Identifier: MIT
// The file of a PDF document: made in one step by its first session, then grown in place, each
// update appended at its end and synced; an append that fails is cut off again, and the
// unfinished update of a session that was stopped mid-append is dropped by the next one. The
// document's earlier bytes are never written again, and never copied.
#pragma once

#include <cstdint>
#include <string>

namespace escp {

class PdfDocumentFile {
public:
    // No file, or an empty one, is a document still to be made.
    explicit PdfDocumentFile(std::string path);
    ~PdfDocumentFile();
    PdfDocumentFile(const PdfDocumentFile&) = delete;
    PdfDocumentFile& operator=(const PdfDocumentFile&) = delete;

    bool exists() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    uint64_t length() const { return length_; }
    // Where the whole updates end: the file's length, or less after an unfinished update.
    uint64_t wholeLength() const { return whole_; }
    // Takes an unfinished update off. Throws DocumentRefused when the file cannot be cut.
    void dropUnfinished();

    // The first version, written beside the document and moved into place once synced.
    void create(const std::string& bytes);
    // Throws std::runtime_error when the update cannot be written; the file then ends where
    // it did before.
    void append(const std::string& update);

private:
    std::string path_;
    int fd_ = -1;
    int openError_ = 0;  // why the file could be opened for reading only
    uint64_t length_ = 0;
    uint64_t whole_ = 0;
};

}  // namespace escp
