// SPDX-License-Identifier: MIT
#include "platform/documents/staging/staged_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/documents/staging/staging_registry.h"

namespace escp {
namespace {

std::runtime_error failure(const std::string& what, const std::string& path, int error) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(error));
}

mode_t documentMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string documentFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// After the rename the new document is in place whatever this says, so a folder that cannot be
// synced (some file systems cannot) is not reported as a failed write.
void syncFolderOf(const std::string& path) {
    const int fd = open(documentFolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

// A session that finds the folder before it is locked takes it for a dead one's and removes
// it: then another is made.
bool StagedFiles::makeLockedFolder(const std::string& documentPath) {
    std::string pattern = documentFolderOf(documentPath) + "/" + kStagingPrefix + "XXXXXX";
    // A signal between making the folder and registering it would leave the folder behind.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    const bool made = mkdtemp(pattern.data()) != nullptr;
    const int error = errno;
    if (made) slot_ = registerStagingFolder(pattern.c_str());
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!made) throw failure("cannot write in the folder of", documentPath, error);
    folder_ = pattern;
    folderLock_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status {};
    if (folderLock_ >= 0 && flock(folderLock_, LOCK_EX | LOCK_NB) == 0 && fstat(folderLock_, &status) == 0 &&
        status.st_nlink > 0) {
        return true;
    }
    removeAll();
    return false;
}

StagedFiles::StagedFiles(const std::string& documentPath) {
    for (int attempt = 0; attempt < 3; ++attempt)
        if (makeLockedFolder(documentPath)) return;
    throw failure("cannot write in the folder of", documentPath, EBUSY);
}

StagedFiles::~StagedFiles() { removeAll(); }

std::string StagedFiles::stagedName(size_t index) const { return folder_ + "/" + std::to_string(index); }

int StagedFiles::create(const std::string& target) {
    const std::lock_guard<std::mutex> hold(lock_);
    const size_t index = entries_.size();
    // Counted before it exists, so that a signal in between still finds it.
    setStagedFileCount(slot_, index + 1);
    const std::string name = stagedName(index);
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, documentMode());
    if (fd < 0) throw failure("cannot write", target, errno);
    entries_.push_back({fd, target});
    return fd;
}

// On disk before the rename, and the rename itself on disk before the commit returns: a power
// cut then leaves the old document or the new one, never a name for an empty file.
void StagedFiles::commit() {
    const std::lock_guard<std::mutex> hold(lock_);
    int error = 0;
    for (Entry& entry : entries_) {
        if (fsync(entry.fd) != 0 && error == 0) error = errno;
        if (close(entry.fd) != 0 && error == 0) error = errno;
        entry.fd = -1;
    }
    if (error != 0) throw failure("cannot write", entries_.front().target, error);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (std::rename(stagedName(i).c_str(), entries_[i].target.c_str()) != 0) {
            throw failure("cannot write", entries_[i].target, errno);
        }
    }
    if (!entries_.empty()) syncFolderOf(entries_.front().target);
    entries_.clear();
}

void StagedFiles::removeAll() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].fd >= 0) close(entries_[i].fd);
        unlink(stagedName(i).c_str());
    }
    entries_.clear();
    // Gone before it is forgotten, so that a signal in between still removes it.
    rmdir(folder_.c_str());
    unregisterStagingFolder(slot_);
    slot_ = -1;
    if (folderLock_ >= 0) close(folderLock_);  // the last: a folder still there stays locked
    folderLock_ = -1;
}

namespace {

// Empties and removes one staging folder when its lock can be taken.
void removeIfStale(int parent, const char* name) {
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (DIR* folder = fdopendir(dup(fd))) {
            while (const dirent* entry = readdir(folder))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    unlinkat(fd, entry->d_name, 0);
            closedir(folder);
        }
        unlinkat(parent, name, AT_REMOVEDIR);
    }
    close(fd);
}

}  // namespace

void removeStaleStagingFolders(const std::string& documentPath) {
    DIR* folder = opendir(documentFolderOf(documentPath).c_str());
    if (folder == nullptr) return;
    const size_t prefix = std::strlen(kStagingPrefix);
    while (const dirent* entry = readdir(folder)) {
        if (std::strncmp(entry->d_name, kStagingPrefix, prefix) == 0 && std::strlen(entry->d_name) == prefix + 6)
            removeIfStale(dirfd(folder), entry->d_name);
    }
    closedir(folder);
}

}  // namespace escp
