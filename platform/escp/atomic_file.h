// Replaces a file in one step: the new content goes to a temporary file in the same folder,
// which is renamed over the old one, so a reader (or a kill) never meets half a document.
#pragma once

#include <cstdio>
#include <string>

namespace escp {

class AtomicFile {
public:
    // Throws std::runtime_error when the folder does not take a new file.
    explicit AtomicFile(std::string path);
    ~AtomicFile();  // an uncommitted file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::FILE* stream() { return stream_; }
    // Closes the temporary file and renames it; throws std::runtime_error on failure.
    void commit();

private:
    std::string path_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
};

}  // namespace escp
