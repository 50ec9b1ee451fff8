// SPDX-License-Identifier: MIT
// New files of a document are written in a private folder beside it and moved into place all
// together, so that a reader, a failed write or a signal never meets half a document. The
// folder is locked (flock) while its session lives, so that one left by a session that was
// killed can be told from one in use and removed.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace escp {

// The folder a document's path names it in ("." for a bare name).
std::string documentFolderOf(const std::string& path);

// Staging folders are named this and six more characters.
inline constexpr const char* kStagingPrefix = ".quorvex-print-";

// Removes the staging folders beside the document whose sessions are gone (their lock is free).
void removeStaleStagingFolders(const std::string& documentPath);

class StagedFiles {
public:
    // Throws std::runtime_error when the document's folder takes no new files.
    explicit StagedFiles(const std::string& documentPath);
    ~StagedFiles();  // whatever was not committed is removed
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // A new, empty file that takes target's place at commit. The descriptor stays owned here
    // (dup it to keep it past the commit). Safe to call from several threads.
    int create(const std::string& target);
    // Closes the files and renames them into place, in the order they were created; throws
    // std::runtime_error when a file cannot be closed or moved.
    void commit();

private:
    struct Entry {
        int fd;
        std::string target;
    };
    void removeAll();
    std::string stagedName(size_t index) const;
    bool makeLockedFolder(const std::string& documentPath);

    std::string folder_;
    int folderLock_ = -1;  // the folder itself, locked while this lives
    int slot_ = -1;
    std::mutex lock_;
    std::vector<Entry> entries_;
};

}  // namespace escp
