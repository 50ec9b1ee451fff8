// SPDX-License-Identifier: MIT
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos/dos_path.h"
#include "platform/dos/dos_wiring.h"
#include "platform/dos/open_files.h"
#include "platform/drives/drive_map.h"
#include "platform/drives/work_drive.h"

namespace {

// Throws away nothing and checks nothing: the table belongs to whoever plugged in the wiring, so
// plugDos must have supplied openFiles before a file service runs.
std::map<DosHandle, OpenFile>& openFiles() { return dosWiring().openFiles->files; }

// Turns a handle into its table entry, going to the map only when the handle differs from the last
// one. The kept pointer survives other files being opened or closed, since std::map never moves
// its elements; only erasing that very entry makes it stale.
OpenFile& fileOf(DosHandle handle, FailureAddress at) {
    OpenFileTable& table = *dosWiring().openFiles;
    if (table.last != nullptr && table.lastHandle == handle) return *table.last;
    auto it = table.files.find(handle);
    if (it == table.files.end()) raiseFailure("Bad file number", at);
    table.lastHandle = handle;
    table.last = &it->second;
    return it->second;
}

// Handles count upward and are not reused after a close, so a stale one raises "Bad file number"
// instead of reaching a newer file.
DosHandle remember(UniqueFd fd, bool writing) {
    const DosHandle handle = dosWiring().openFiles->nextHandle++;
    openFiles()[handle] = OpenFile{std::move(fd), writing, {}, 0, false};
    return handle;
}

// Makes sure a character is buffered if the file has one; false at its end.
bool fill(OpenFile& file, FailureAddress at) {
    if (file.position < file.buffer.size()) return true;
    if (file.drained) return false;
    file.buffer.resize(65536);
    file.position = 0;
    ssize_t got;
    do got = ::read(file.fd.get(), file.buffer.data(), file.buffer.size());
    while (got < 0 && errno == EINTR);
    if (got < 0) raiseFailure("Disk-media error", at);
    // Shrinking to what was read lets position == buffer.size() mean "used up". A 70000-byte file
    // typically gives 65536 bytes, then 4464, then 0, which sets drained.
    file.buffer.resize(static_cast<size_t>(got));
    if (got == 0) file.drained = true;
    return got > 0;
}

// Asks about the open descriptor, not the path, so the answer holds for the file actually opened
// even if the name has since changed hands.
bool isRegularFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// An older file of the name is replaced by a new one rather than truncated, so that a hard
// link to a file outside the drive's folder never has that file emptied or overwritten.
void removeOlderFile(const ResolvedDosPath& path, FailureAddress at) {
    struct stat info {};
    // A failed lookup counts as nothing to replace; the open that follows reports any real trouble
    // with the folder.
    if (::fstatat(path.folder.get(), path.hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISREG(info.st_mode)) raiseFailure("Path/File access error", at);
    // A file that may not be written is not replaced either.
    if (::faccessat(path.folder.get(), path.hostName.c_str(), W_OK, AT_EACCESS) != 0)
        raiseFailure(dosFileError(errno), at);
    // A file that vanished since the lookup is already out of the way, so ENOENT is no failure.
    if (::unlinkat(path.folder.get(), path.hostName.c_str(), 0) != 0 && errno != ENOENT)
        raiseFailure(dosFileError(errno), at);
}

}  // namespace

DosHandle dosOpenForReading(std::string_view dosPath, FailureAddress at) {
    ResolvedDosPath path = resolveDosPath(dosPath, DosPathUse::read, at);
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the regular-file
    // check below then refuses it.
    UniqueFd fd(::openat(path.folder.get(), path.hostName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) raiseFailure(dosFileError(errno), at);
    if (!isRegularFile(fd.get())) raiseFailure("Path/File access error", at);
    return remember(std::move(fd), false);
}

// Bytes come back as 0 to 255, so -1 cannot be mistaken for one. A file open for writing also
// gives -1.
int dosPeekCharacter(DosHandle handle, FailureAddress at) {
    OpenFile& file = fileOf(handle, at);
    if (file.writing || (file.position == file.buffer.size() && !fill(file, at))) return -1;
    return file.buffer[file.position];
}

// Ctrl-Z is only looked at, not taken: dosReadCharacter would still return it as 26.
bool dosAtEndOfFile(DosHandle handle, FailureAddress at) {
    const int next = dosPeekCharacter(handle, at);
    return next < 0 || next == kDosEndOfFile;
}

unsigned char dosReadCharacter(DosHandle handle, FailureAddress at) {
    OpenFile& file = fileOf(handle, at);
    if (file.writing || (file.position == file.buffer.size() && !fill(file, at)))
        raiseFailure("Input past end of file", at);
    return file.buffer[file.position++];
}

void dosCloseFile(DosHandle handle, FailureAddress at) {
    OpenFile& file = fileOf(handle, at);
    // The descriptor is taken out before the entry is erased, so that close happens here and its
    // error can be reported.
    const int fd = file.fd.release();
    openFiles().erase(handle);
    // fileOf has just made this entry the remembered one, so the pointer would dangle after the
    // erase.
    dosWiring().openFiles->last = nullptr;
    if (::close(fd) != 0 && errno != EINTR) raiseFailure("Disk-media error", at);
}

void dosDeleteFile(std::string_view dosPath, FailureAddress at) {
    ResolvedDosPath path = resolveDosPath(dosPath, DosPathUse::write, at);
    struct stat info {};
    if (::fstatat(path.folder.get(), path.hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        raiseFailure(dosFileError(errno), at);
    if (!S_ISREG(info.st_mode)) raiseFailure("Path/File access error", at);
    if (::unlinkat(path.folder.get(), path.hostName.c_str(), 0) != 0) raiseFailure(dosFileError(errno), at);
    // Reached only once the unlink succeeded, so a failed delete leaves the work drive's record as
    // it was.
    if (path.workDrive) forgetWorkDriveFile(path.hostName);
}

DosHandle dosCreateFile(std::string_view dosPath, bool append, FailureAddress at) {
    ResolvedDosPath path = resolveDosPath(dosPath, DosPathUse::create, at);
    if (!append) removeOlderFile(path, at);
    // With O_EXCL, a name that reappears after the removal makes the open fail instead of being
    // reused; with O_APPEND, each write lands at the file's current end.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_EXCL);
    UniqueFd fd(::openat(path.folder.get(), path.hostName.c_str(), flags, 0600));
    if (fd.get() < 0) raiseFailure(dosFileError(errno), at);
    // Adding to a file that has a second name elsewhere would write outside the folder.
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1)
        raiseFailure("Path/File access error", at);
    if (path.workDrive) rememberWorkDriveFile(path.hostName);
    return remember(std::move(fd), true);
}

void dosWriteFile(DosHandle handle, std::string_view bytes, FailureAddress at) {
    OpenFile& file = fileOf(handle, at);
    if (!file.writing) raiseFailure("Bad file mode", at);
    // One write may take only part: of 100 bytes with 60 taken, the next round sends the remaining
    // 40. On failure, the bytes already taken stay in the file.
    while (!bytes.empty()) {
        const ssize_t put = ::write(file.fd.get(), bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) raiseFailure(errno == ENOSPC ? "Disk full" : "Disk-media error", at);
        bytes.remove_prefix(static_cast<size_t>(put));
    }
}
