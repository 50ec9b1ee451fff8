// SPDX-License-Identifier: MIT
// Replaces one file in one step (see StagedFiles), written through a stdio stream.
#pragma once

#include <cstdio>
#include <string>

#include "platform/documents/staging/staged_files.h"

namespace escp {

class AtomicFile {
public:
    // Throws std::runtime_error when the folder does not take a new file.
    explicit AtomicFile(std::string path);
    ~AtomicFile();  // an uncommitted file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::FILE* stream() { return stream_; }
    // Closes the file and moves it into place; throws std::runtime_error on failure.
    void commit();

private:
    std::string path_;
    StagedFiles staged_;
    std::FILE* stream_ = nullptr;
};

}  // namespace escp
